// The HTTP client against a listener on loopback that the test owns: a URL
// outside the allow-list must never reach it.
#include "host/http_client.h"
#include "host/testing/loopback_server.h"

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

using testing::LoopbackServer;

// Turns the callback into a blocking call. A refused request answers inside start(), before get()
// is reached; the future keeps that result. Waiting here also keeps `answer`, captured by
// reference, in scope until the callback has set it.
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
  // Leaves time for a stray connection to be counted before the zero is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(server.accepted(), 0);
}

TEST(HttpClient, AdmittedRequestGetsStatusHeadersAndBody) {
  // Declared before the client, so it is destroyed after the client has joined its threads.
  LoopbackServer server;
  HttpClient client(AllowList::parse(server.origin()));
  auto r = await(
      client, {"r1", "PUT", server.origin() + "/kb", {{"Content-Type", "application/json"}}, std::string("{}"), 5000});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(server.accepted(), 1);  // the listener is real: refusals above are meaningful
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.body, "{\"ok\":true}");
  int traces = 0;
  for (const auto& [name, value] : r.headers) {
    if (name == "content-type") {
      EXPECT_EQ(value, "application/json");
    }
    if (name == "x-trace") ++traces;
  }
  // Two entries show that repeated response headers are not merged.
  EXPECT_EQ(traces, 2);
}

TEST(HttpClient, TimeOutAndCancelEndTheRequestWithTheirOwnTexts) {
  LoopbackServer server(8000);
  HttpClient client(AllowList::parse(server.origin()));
  // The server must stay silent for longer than the 200 ms allowed here.
  auto timedOut = await(client, {"slow", "GET", server.origin() + "/", {}, {}, 200});
  EXPECT_FALSE(timedOut.ok);
  EXPECT_EQ(timedOut.error, "请求超时（200 毫秒）");

  std::promise<HttpResult> answer;
  auto future = answer.get_future();
  auto started = std::chrono::steady_clock::now();
  // The limit of 10000 ms lies far beyond the cancel at about 100 ms and the 5 s bound below, so a
  // time-out cannot pass for the cancellation.
  client.start({"c1", "GET", server.origin() + "/", {}, {}, 10000}, [&](HttpResult r) { answer.set_value(r); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client.cancel("c1");
  auto r = future.get();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kRequestCancelled);
  // curl looks at the flag about once a second while a transfer waits.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(HttpClient, ConnectionRefusedIsANetworkFailure) {
  int port;
  {
    LoopbackServer gone;
    // The last colon precedes the port; a search from the front would stop at the one after
    // "http". The server is gone when this block ends, leaving a port where nothing should listen.
    port = std::stoi(gone.origin().substr(gone.origin().rfind(':') + 1));
  }
  std::string origin = "http://127.0.0.1:" + std::to_string(port);
  // The origin is admitted, so the failure has to come from the connection and not from the
  // allow-list.
  HttpClient client(AllowList::parse(origin));
  auto r = await(client, {"r", "GET", origin + "/", {}, {}, 2000});
  EXPECT_FALSE(r.ok);
  // Only the prefix is compared, since the rest of the text comes from curl.
  EXPECT_EQ(r.error.rfind("网络请求失败：", 0), 0u) << r.error;
}

}  // namespace
}  // namespace veydra::host
