// A tiny HTTP listener on 127.0.0.1 owned by a test: answers every
// connection with a fixed 201 JSON response after `delayMs`, and counts the
// connections it accepted.
//
//   LoopbackServer server;
//   server.origin() == "http://127.0.0.1:40123";  server.accepted() == 0
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace veydra::host::testing {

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

}  // namespace veydra::host::testing
