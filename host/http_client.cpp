/*
 * Runs each accepted HTTP request as one blocking libcurl transfer on its own thread and hands the
 * outcome to a callback. start() turns bad requests away on the caller's thread, then launches a
 * thread that goes through perform(), the callback and finish(). During perform(), curl's
 * callbacks fill the HttpResult and poll the transfer's atomic flag, which cancel(), the
 * destructor or a newer request with the same id sets. mutex_ guards running_, the transfers by
 * id, and finished_, the thread handles waiting to be joined.
 */
#include "host/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace veydra::host {

namespace {

// curl treats a return value other than the chunk's size as a failed write, which perform() sees
// as CURLE_WRITE_ERROR. The refused chunk is not appended, so the body stays within the limit.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  // Answering 0 stops the transfer: no reply may fill the memory.
  if (body->size() + size * count > kMaxResponseBytes) return 0;
  body->append(data, size * count);
  return size * count;
}

// RFC 9110 token characters: what a method or a header name may hold.
bool isToken(std::string_view s) {
  if (s.empty()) return false;
  // The unsigned type matters: std::isalnum is undefined for a negative char, which a UTF-8 byte
  // can be.
  for (unsigned char c : s)
    if (!(std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos))
      return false;
  return true;
}

// An empty value passes, and so do tabs and non-ASCII bytes.
bool isFieldValue(std::string_view s) {
  for (unsigned char c : s)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  return true;
}

size_t collectHeader(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
  std::string line(data, size * count);
  // A new status line (after a 100 Continue) starts a new header block.
  if (line.rfind("HTTP/", 0) == 0) headers->clear();
  auto colon = line.find(':');
  // The blank line that ends a header block has no colon; returning the full size tells curl it
  // was consumed.
  if (colon == std::string::npos) return size * count;
  std::string name = line.substr(0, colon), value = line.substr(colon + 1);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  auto trim = [](std::string& s) {
    s.erase(0, s.find_first_not_of(" \t"));
    // If nothing but blanks and line ends is left, find_last_not_of gives npos, npos + 1 wraps to
    // 0, and the whole string is erased.
    s.erase(s.find_last_not_of(" \t\r\n") + 1);
  };
  trim(value);
  // "X-Trace: a" is stored as {"x-trace", "a"}; a repeated name gets another entry instead of
  // replacing the first.
  headers->emplace_back(name, value);
  return size * count;
}

// A nonzero answer makes curl abort the transfer.
int checkCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

HttpResult perform(const HttpRequest& request, const std::string& caFile, std::atomic<bool>& cancelled) {
  HttpResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "无法创建网络请求";
    return result;
  }
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // This changes only the method word curl sends, not how it handles the transfer, so HEAD also
  // needs NOBODY or curl would wait for a body.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  if (request.body) {
    // curl keeps this pointer without copying the bytes, so `request` must stay unchanged until
    // the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.timeoutMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
  // curl calls the progress callback only while NOPROGRESS is off; without this line cancelling
  // would have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancelled);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancelled);
  char message[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);

  CURLcode code = curl_easy_perform(curl);
  // The order of the cases matters: a transfer that completed stays a success even if it was
  // cancelled at the last moment, and a cancelled one is reported as such whatever code curl gave.
  if (code == CURLE_OK) {
    result.ok = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  } else if (cancelled.load()) {
    result.error = std::string(kRequestCancelled);
  } else if (code == CURLE_WRITE_ERROR && result.body.size() + CURL_MAX_WRITE_SIZE > kMaxResponseBytes) {
    // A chunk holds at most CURL_MAX_WRITE_SIZE bytes, so a refusal by collectBody() leaves the
    // body less than one chunk below the limit. The shift turns bytes into the 64 shown in the
    // text.
    result.error = "服务器的回答太大（超过 " + std::to_string(kMaxResponseBytes >> 20) + " MB），已停止接收";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.error = "请求超时（" + std::to_string(request.timeoutMs) + " 毫秒）";
  } else {
    result.error = "网络请求失败：" + std::string(*message ? message : curl_easy_strerror(code));
  }
  // curl uses the list without copying it, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace

HttpClient::HttpClient(AllowList allowList, std::string caFile)
    : allowList_(std::move(allowList)), caFile_(std::move(caFile)) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

// The handles are moved out under the lock but joined after it is released, because each ending
// thread takes mutex_ in finish(). It then finds no entry and returns.
HttpClient::~HttpClient() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, t] : running_) {
      t->cancelled = true;
      threads.push_back(std::move(t->thread));
    }
    running_.clear();
    for (auto& t : finished_) threads.push_back(std::move(t));
    finished_.clear();
  }
  for (auto& t : threads)
    if (t.joinable()) t.join();
}

std::string requestProblem(const HttpRequest& request) {
  // A line break would start a header or a request of the page's own making.
  if (!isToken(request.method)) return "请求方法 “" + request.method + "” 不是有效的 HTTP 方法，请求没有发出";
  for (const auto& [name, value] : request.headers) {
    if (!isToken(name)) return "请求头的名字 “" + name + "” 含有不允许的字符，请求没有发出";
    if (!isFieldValue(value)) return "请求头 " + name + " 的值含有换行符，请求没有发出";
  }
  if (!isFieldValue(request.url)) return "地址里含有换行符，请求没有发出";
  return {};
}

void HttpClient::start(HttpRequest request, std::function<void(HttpResult)> done) {
  // Both refusals call `done` before mutex_ is taken, so the callback may call the client again.
  if (std::string problem = requestProblem(request); !problem.empty()) {
    HttpResult refused;
    refused.error = std::move(problem);
    done(std::move(refused));
    return;
  }
  if (!allowList_.admits(request.url)) {
    HttpResult refused;
    refused.error = std::string(kUrlRefusedPrefix) + request.url;
    done(std::move(refused));
    return;
  }
  auto transfer = std::make_shared<Transfer>();
  std::lock_guard lock(mutex_);
  // Threads of requests that ended are joined here, so none piles up.
  for (auto& t : finished_)
    if (t.joinable()) t.join();
  finished_.clear();
  if (running_.count(request.id)) running_[request.id]->cancelled = true;
  // Copied because `request` is moved into the thread's lambda below, while the id is still needed
  // afterwards.
  std::string id = request.id;
  transfer->thread = std::thread([this, transfer, request = std::move(request), done = std::move(done)] {
    HttpResult result = perform(request, caFile_, transfer->cancelled);
    done(std::move(result));
    finish(request.id);
  });
  if (auto old = running_.find(id); old != running_.end()) finished_.push_back(std::move(old->second->thread));
  running_[id] = transfer;
}

// Runs on the transfer's own thread, which cannot join itself, so it leaves its handle in
// finished_. The thread id check keeps a replaced transfer from removing the newer one stored
// under the same id.
void HttpClient::finish(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = running_.find(id);
  if (it == running_.end() || it->second->thread.get_id() != std::this_thread::get_id()) return;
  finished_.push_back(std::move(it->second->thread));
  running_.erase(it);
}

void HttpClient::cancel(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (auto it = running_.find(id); it != running_.end()) it->second->cancelled = true;
}

}  // namespace veydra::host
