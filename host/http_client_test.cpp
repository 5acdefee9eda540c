// The HTTP client against a listener on loopback that the test owns: a URL
// outside the allow-list must never reach it.
#include "host/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace veydra::host {
namespace {

// Accepts connections on 127.0.0.1 and answers each with a fixed response
// after `delayMs`; counts what it accepted.
class LoopbackServer {
 public:
  explicit LoopbackServer(int delayMs = 0) : delayMs_(delayMs) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int accepted() const { return accepted_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++accepted_;
      char buf[4096];
      (void)!read(c, buf, sizeof buf);
      for (int waited = 0; waited < delayMs_ && !stop_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const char* reply =
          "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nX-Trace: a\r\nX-Trace: b\r\n"
          "Content-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}";
      (void)!write(c, reply, strlen(reply));
      close(c);
    }
  }
  int fd_ = -1;
  int port_ = 0;
  int delayMs_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

HttpResult await(HttpClient& client, HttpRequest request) {
  std::promise<HttpResult> answer;
  auto future = answer.get_future();
  client.start(std::move(request), [&answer](HttpResult r) { answer.set_value(std::move(r)); });
  return future.get();
}

TEST(HttpClient, UrlOutsideTheAllowListNeverReachesTheNetwork) {
  LoopbackServer server;
  HttpClient client(AllowList::parse("https://backup.example.com"));
  for (const char* method : {"GET", "POST"}) {
    auto r = await(client, {"r1", method, server.origin() + "/upload", {}, std::string("x"), 2000});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, std::string(kUrlRefusedPrefix) + server.origin() + "/upload");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(server.accepted(), 0);
}

TEST(HttpClient, AdmittedRequestGetsStatusHeadersAndBody) {
  LoopbackServer server;
  HttpClient client(AllowList::parse(server.origin()));
  auto r = await(client, {"r1", "PUT", server.origin() + "/kb", {{"Content-Type", "application/json"}},
                          std::string("{}"), 5000});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(server.accepted(), 1);  // the listener is real: refusals above are meaningful
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.body, "{\"ok\":true}");
  int traces = 0;
  for (const auto& [name, value] : r.headers) {
    if (name == "content-type") EXPECT_EQ(value, "application/json");
    if (name == "x-trace") ++traces;
  }
  EXPECT_EQ(traces, 2);
}

TEST(HttpClient, TimeOutAndCancelEndTheRequestWithTheirOwnTexts) {
  LoopbackServer server(3000);
  HttpClient client(AllowList::parse(server.origin()));
  auto timedOut = await(client, {"slow", "GET", server.origin() + "/", {}, {}, 200});
  EXPECT_FALSE(timedOut.ok);
  EXPECT_EQ(timedOut.error, "请求超时（200 毫秒）");

  std::promise<HttpResult> answer;
  auto future = answer.get_future();
  auto started = std::chrono::steady_clock::now();
  client.start({"c1", "GET", server.origin() + "/", {}, {}, 10000}, [&](HttpResult r) { answer.set_value(r); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client.cancel("c1");
  auto r = future.get();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kRequestCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST(HttpClient, ConnectionRefusedIsANetworkFailure) {
  int port;
  {
    LoopbackServer gone;
    port = std::stoi(gone.origin().substr(gone.origin().rfind(':') + 1));
  }
  std::string origin = "http://127.0.0.1:" + std::to_string(port);
  HttpClient client(AllowList::parse(origin));
  auto r = await(client, {"r", "GET", origin + "/", {}, {}, 2000});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("网络请求失败：", 0), 0u) << r.error;
}

}  // namespace
}  // namespace veydra::host
