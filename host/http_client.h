// The interface's HTTP client: one request on its own thread, with a
// time-out and cancellation, refused before any network access unless its URL
// is admitted by the build's allow-list. Redirects are not followed, so a
// response can never lead the client outside the list.
//
//   HttpClient client(AllowList::parse("https://backup.example.com"));
//   client.start({"r1", "GET", "https://backup.example.com/latest", {}, {}, 10000},
//                [](HttpResult r) { /* on the client's thread */ });
//   client.cancel("r1");
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/allow_list.h"

namespace veydra::host {

inline constexpr std::string_view kUrlRefusedPrefix = "不允许访问这个地址：";
inline constexpr std::string_view kRequestCancelled = "请求已取消";
// The largest reply body the client keeps.
inline constexpr size_t kMaxResponseBytes = size_t{64} << 20;

struct HttpRequest {
  std::string id;
  std::string method;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  long timeoutMs = 0;  // 0: no time-out
};

struct HttpResult {
  bool ok = false;
  std::string error;  // when !ok
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
};

// Empty when the request may be sent; else why not. A method or a header
// name that is not an HTTP token, or a CR, LF or NUL in a header value or the
// URL, is refused: it would put headers of the page's making on the wire.
std::string requestProblem(const HttpRequest& request);

class HttpClient {
 public:
  // `caFile`, when not empty, replaces the system's trusted certificates (test
  // builds point it at the certificate of a service they start).
  explicit HttpClient(AllowList allowList, std::string caFile = {});
  ~HttpClient();  // cancels and waits for every request still running
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the request; `done` runs exactly once, on the request's thread (or
  // at once on the caller's thread when the URL is refused).
  void start(HttpRequest request, std::function<void(HttpResult)> done);
  // Cancels the request with that id; nothing when none runs.
  void cancel(const std::string& id);

 private:
  struct Transfer {
    std::atomic<bool> cancelled{false};
    std::thread thread;
  };
  void finish(const std::string& id);

  AllowList allowList_;
  std::string caFile_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Transfer>> running_;
  std::vector<std::thread> finished_;
};

}  // namespace veydra::host
