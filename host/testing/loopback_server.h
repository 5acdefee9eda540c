// Listeners on 127.0.0.1 owned by a test. LoopbackListener hands each
// connection it accepts to the test's function on its own thread;
// LoopbackServer answers every connection with a fixed 201 JSON response
// after `delayMs`, and counts the connections it accepted.
//
//   LoopbackServer server;
//   server.origin() == "http://127.0.0.1:40123";  server.accepted() == 0
//   int port = freeLoopbackPort();  // nothing listens there
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace veydra::host::testing {

// A socket bound to a port of 127.0.0.1 the system chose; `port` receives it.
inline int bindLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// A port of 127.0.0.1 that was free a moment ago.
inline int freeLoopbackPort() {
  int port = 0;
  close(bindLoopback(port));
  return port;
}

class LoopbackListener {
 public:
  // `answer` gets each accepted connection and the listener closes it afterwards.
  explicit LoopbackListener(std::function<void(int)> answer) : answer_(std::move(answer)) {
    fd_ = bindLoopback(port_);
    listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackListener() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  int port() const { return port_; }
  bool stopping() const { return stop_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      answer_(c);
      close(c);
    }
  }
  std::function<void(int)> answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class LoopbackServer {
 public:
  explicit LoopbackServer(int delayMs = 0) : delayMs_(delayMs) {}
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(listener_.port()); }
  int accepted() const { return accepted_; }

 private:
  void answer(int c) {
    ++accepted_;
    char buf[4096];
    (void)!read(c, buf, sizeof buf);
    for (int waited = 0; waited < delayMs_ && !listener_.stopping(); waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const char* reply =
        "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nX-Trace: a\r\nX-Trace: b\r\n"
        "Content-Length: 11\r\nConnection: close\r\n\r\n{\"ok\":true}";
    (void)!write(c, reply, strlen(reply));
  }
  int delayMs_;
  std::atomic<int> accepted_{0};
  // Last: its thread stops before the members it uses go.
  LoopbackListener listener_{[this](int c) { answer(c); }};
};

}  // namespace veydra::host::testing
