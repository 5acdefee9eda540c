/*
 * Turns HTTP requests into calls on a backup store and turns the store's outcomes into JSON
 * answers. The constructor picks a TLS or plain server and registers the handlers; bind() must
 * then succeed before run() can serve. A typical request is time-stamped, checked for credentials,
 * checked for well-formed names and content, passed to the store and finally logged. The checking
 * helpers send the error answer themselves and return false or nullopt, so a handler that sees
 * this just returns. Handlers run on pool threads and share the store, the failure limiter and the
 * log, whose writes are guarded by logMutex_.
 */
#include "service/server.h"

#include <httplib.h>
#include <openssl/rand.h>

#include "core/common/json.h"
#include "core/common/time.h"
#include "service/document_check.h"
#include "service/editor_page.h"
#include "service/names.h"

namespace veydra::service {
namespace {

using core::Json;
using httplib::Request;
using httplib::Response;

constexpr const char* kJson = "application/json; charset=utf-8";

// Written by the pre-routing handler and read by logRequest. One value per thread is enough
// because httplib handles a request from routing to logging on the same worker thread.
thread_local std::chrono::steady_clock::time_point requestStart;

void answerJson(Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(core::toCompactJson(body), kJson);
}

void answerError(Response& res, int status, const std::string& message) {
  answerJson(res, status, Json{{"error", message}});
}

// No lock becomes JSON null rather than a left-out field, so clients find a "lock" key in either
// case.
Json lockJson(const std::optional<LockInfo>& lock) {
  if (!lock) return nullptr;
  return Json{{"holder", lock->holder}, {"expires_at", core::formatIsoTimestamp(lock->expiresMs)}};
}

// maxBody matters only for 413, which names the limit; callers answering another status pass 0. A
// status without its own text, such as 418, falls to the default and shows its number.
std::string defaultMessage(int status, std::size_t maxBody) {
  switch (status) {
    case 400: return "请求格式不对";
    case 401: return "口令不对或已失效";
    case 404: return "没有这个地址";
    case 405: return "不支持这种请求";
    case 413: return "请求内容太大（上限 " + std::to_string(maxBody) + " 字节）";
    case 414: return "请求地址太长";
    case 500: return "服务器出错，请稍后再试";
    default: return "请求失败（" + std::to_string(status) + "）";
  }
}

// The body of an editor request as a JSON object; nullopt (and a 400
// answered) when it is not one.
std::optional<Json> objectBody(const Request& req, Response& res) {
  std::string error;
  auto body = core::parseJson(req.body, &error);
  // Valid JSON of another kind, such as an array or a bare number, is refused like unparsable
  // text, because the handlers look up keys on the result.
  if (!body || !body->is_object()) {
    answerError(res, 400, "请求内容应该是一个 JSON 对象");
    return std::nullopt;
  }
  return body;
}

// The holder of an editor request: the body's `holder` when it has one, else
// the X-Holder header. Empty when neither is given; nullopt (400 answered)
// when the given one is not a holder id.
std::optional<std::string> holderOf(const Request& req, Response& res, const Json* body) {
  std::string holder;
  // contains() has to come first: body is const here, and indexing a const object by a missing key
  // is not allowed. A null holder counts as not given and falls back to the header, but an empty
  // string in the body stays empty and the header is not consulted.
  if (body && body->contains("holder") && !(*body)["holder"].is_null()) {
    if (!(*body)["holder"].is_string()) {
      answerError(res, 400, "holder 应该是文字");
      return std::nullopt;
    }
    holder = (*body)["holder"].get<std::string>();
  } else {
    holder = req.get_header_value("X-Holder");
  }
  // An empty holder passes on purpose: the handlers that need one test for it themselves.
  if (!holder.empty() && !isHolder(holder)) {
    answerError(res, 400, "编辑者标识不对");
    return std::nullopt;
  }
  return holder;
}

// Splits a failure in two: the store's own error text goes to the log, while the client gets a
// general 500 message without details.
void answerStoreFailure(Response& res, std::ostream& log, std::mutex& logMutex, const std::string& error) {
  {
    // The inner block ends the lock before the answer is built, so other threads wait only for the
    // write itself.
    std::lock_guard lock(logMutex);
    log << "storage error: " << error << "\n" << std::flush;
  }
  answerError(res, 500, "服务器存储出错，请稍后再试");
}

}  // namespace

// Copies the path and then the query pair by pair, so only token values are lost and the rest
// stays as sent. For example "/p?a=1&token=x&b=2" becomes "/p?a=1&token=[redacted]&b=2".
std::string loggedTarget(const std::string& target) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto escaped = [](std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
      // The range starts after the space, so a space is escaped too and cannot split the log
      // line's fields. The backslash is escaped so that a literal "\x" in the request cannot be
      // mistaken for an escape written here. A newline, byte 0x0A, gives high half 0 and low half
      // 10, hence "\x0A".
      if (c >= 0x21 && c < 0x7F && c != '\\') {
        out += static_cast<char>(c);
      } else {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
    return out;
  };
  std::string_view t = target;
  std::size_t q = t.find('?');
  std::string out = escaped(t.substr(0, q));
  if (q == std::string_view::npos) return out;
  std::string_view query = t.substr(q + 1);
  char sep = '?';
  // One pass per pair. An empty query still makes one pass, so a bare trailing '?' is kept in the
  // log.
  while (true) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    // Without '=', eq is npos and the key is the whole pair, so a lone "token" is logged as
    // "token=[redacted]".
    std::size_t eq = pair.find('=');
    std::string_view key = pair.substr(0, eq);
    out += sep;
    sep = '&';
    // The key is compared decoded, as the server reads it ("%74oken" is "token").
    if (httplib::detail::decode_url(std::string(key), true) == "token") out += escaped(key) + "=[redacted]";
    else out += escaped(pair);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return out;
}

// options_ is declared first in the class and so is initialized first; the limiter and the session
// key read the moved-in options_, not the emptied parameter. Moving options_ further down in the
// class would break this.
BackupServer::BackupServer(ServiceOptions options, BackupStore& store, std::ostream& log)
    : options_(std::move(options)),
      store_(store),
      log_(log),
      limiter_(options_.authFailureLimit, std::chrono::seconds(options_.authWindowSeconds)),
      sessionKey_(sessionKey(options_.backupKey, options_.editPassphrase)) {
  // Both kinds are held through the httplib::Server base, so routes() and the rest need not know
  // which one is in use.
  if (options_.tls())
    server_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
  else server_ = std::make_unique<httplib::Server>();
  routes();
}

// Defined here because the header only forward-declares httplib::Server, and destroying the
// unique_ptr needs the complete type.
BackupServer::~BackupServer() = default;

// Wall-clock time, since the values become timestamps and expiry times that must mean something
// outside this process. Durations and the failure limiter use steady clocks instead.
std::int64_t BackupServer::nowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int BackupServer::bind(std::string* error) {
  // The web build is served from the service's own origin, so its requests
  // to the service are same-origin and need no CORS.
  if (!options_.webDir.empty() && !server_->set_mount_point(options_.webPath, options_.webDir)) {
    *error = "找不到网页版的文件夹 " + options_.webDir;
    return -1;
  }
  // Only the TLS server can fail here: httplib marks it invalid when the certificate or key could
  // not be loaded. Testing before binding gives the cause its own message instead of a misleading
  // one about the port.
  if (!server_->is_valid()) {
    *error = "无法读取 TLS 证书或私钥（" + options_.certFile + "，" + options_.keyFile + "）";
    return -1;
  }
  // Port 0 asks the system for a free port, and the number it picks is returned. Both ways of
  // failing end as -1, so a single check below sets the message, which names the configured port.
  int port = options_.port;
  if (port == 0) {
    port = server_->bind_to_any_port(options_.host);
  } else if (!server_->bind_to_port(options_.host, port)) {
    port = -1;
  }
  if (port < 0) *error = "无法监听 " + options_.host + ":" + std::to_string(options_.port);
  return port;
}

// Needs a successful bind(), because it listens on the socket opened there. It blocks the calling
// thread until the server stops.
bool BackupServer::run() { return server_->listen_after_bind(); }

void BackupServer::stop() { server_->stop(); }

// Accepts exactly one secret. The backup endpoints pass the backup key and signing in passes the
// passphrase, so a session token does not get through here.
bool BackupServer::authorized(const Request& req, Response& res, const std::string& given, const std::string& secret) {
  return admitted(req, res, [&] { return sameSecret(given, secret); });
}

bool BackupServer::editorAuthorized(const Request& req, Response& res, const std::string& given) {
  return admitted(req, res, [&] {
    return sameSecret(given, options_.editPassphrase) || validSession(sessionKey_, given, nowMs());
  });
}

// The single gate behind both credential checks. Failures are counted per remote address in one
// limiter, so wrong backup keys and wrong passphrases from one address add up. good() is called at
// most once, before this returns, which is why the callers' lambdas may capture by reference.
bool BackupServer::admitted(const Request& req, Response& res, const std::function<bool()>& good) {
  auto now = FailureLimiter::Clock::now();
  // Asked before the credential is looked at: a blocked address gets 429 even with the right
  // secret, so it cannot learn whether a guess was correct.
  auto wait = limiter_.blockedFor(req.remote_addr, now);
  if (wait > FailureLimiter::Clock::duration::zero()) {
    // The cast drops the fraction and the added 1 makes up for it, so a client is never told to
    // come back too early: 2.4 s left is announced as 3, and 0.3 s as 1.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait).count() + 1;
    res.set_header("Retry-After", std::to_string(seconds));
    answerError(res, 429, "口令错误次数太多，请 " + std::to_string(seconds) + " 秒后再试");
    return false;
  }
  if (good()) return true;
  limiter_.recordFailure(req.remote_addr, now);
  answerError(res, 401, defaultMessage(401, 0));
  return false;
}

void BackupServer::logRequest(const Request& req, const Response& res) {
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - requestStart).count();
  // The line is put together before the lock is taken and written in one go, so lines from
  // parallel requests do not mix and the lock is held briefly.
  std::string line = core::formatIsoTimestamp(nowMs()) + " " + req.remote_addr + " " + req.method + " " +
                     loggedTarget(req.target) + " " + std::to_string(res.status) + " " +
                     std::to_string(res.body.size()) + "B " + std::to_string(ms) + "ms\n";
  std::lock_guard lock(logMutex_);
  log_ << line << std::flush;
}

void BackupServer::routes() {
  httplib::Server& s = *server_;
  const std::string base = options_.basePath;
  const std::string api = base + "/editor/api";
  // Captures one path segment. It excludes '/', so "/files/a/lock" does not match the "/files/"
  // route for a single name. It also matches an empty segment, so handlers must validate what they
  // captured.
  const std::string seg = "([^/]*)";

  // httplib calls this factory when it starts listening and deletes the pool itself. The thread
  // count is captured by value.
  s.new_task_queue = [threads = options_.threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  // httplib refuses a larger body with 413 before a handler sees it; the error handler below then
  // supplies the message with the limit.
  s.set_payload_max_length(options_.maxBodyBytes);
  s.set_read_timeout(options_.ioTimeoutSeconds, 0);
  s.set_write_timeout(options_.ioTimeoutSeconds, 0);
  s.set_keep_alive_timeout(5);
  s.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});
  s.set_pre_routing_handler([](const Request&, Response&) {
    requestStart = std::chrono::steady_clock::now();
    // Unhandled tells httplib to go on with normal routing; Handled would end the request here.
    return httplib::Server::HandlerResponse::Unhandled;
  });
  s.set_logger([this](const Request& req, const Response& res) { logRequest(req, res); });
  s.set_error_handler([this](const Request&, Response& res) {
    // httplib calls this for error statuses in general, including those the handlers set. Only an
    // empty body is filled in, so a specific message from answerError is not overwritten by the
    // default one.
    if (res.body.empty()) answerError(res, res.status, defaultMessage(res.status, options_.maxBodyBytes));
  });
  s.set_exception_handler([this](const Request&, Response& res, std::exception_ptr ep) {
    std::string what = "unknown";
    try {
      // Rethrowing is the way to get at the message behind an exception_ptr. Something not derived
      // from std::exception is logged as "unknown"; the client sees the general 500 text in both
      // cases.
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    {
      std::lock_guard lock(logMutex_);
      log_ << "request failed: " << what << "\n" << std::flush;
    }
    answerError(res, 500, defaultMessage(500, 0));
  });

  // --- The backup endpoints ---
  s.Post(base + "/upload/" + seg + "/" + seg, [this](const Request& req, Response& res) {
    // The credential check comes first, so a caller without the key learns nothing about which
    // names or documents would be accepted.
    if (!authorized(req, res, req.get_header_value("X-Backup-Token"), options_.backupKey)) return;
    const std::string version = req.matches[1], platform = req.matches[2];
    if (!isVersionSegment(version) || !isPlatformSegment(platform)) return answerError(res, 400, "版本或平台不对");
    // The check also yields the count of live records, which is stored along with the text so that
    // it need not be counted again here.
    DocumentCheck check = checkUpload(req.body);
    if (!check.ok) return answerError(res, 400, check.error);
    StoreAnswer stored = store_.storeBackup({version, platform, req.body, check.liveRecords, nowMs()},
                                            options_.keepBackups);
    if (stored.outcome != Outcome::Done) return answerStoreFailure(res, log_, logMutex_, stored.error);
    answerJson(res, 200, Json{{"name", stored.value}});
  });
  s.Get(base + "/latest/" + seg + "/" + seg, [this](const Request& req, Response& res) {
    // The key comes in the query string here, unlike the upload's header, which is why
    // loggedTarget has to redact it.
    if (!authorized(req, res, req.get_param_value("token"), options_.backupKey)) return;
    const std::string version = req.matches[1], platform = req.matches[2];
    if (!isVersionSegment(version) || !isPlatformSegment(platform)) return answerError(res, 400, "版本或平台不对");
    std::string error;
    auto latest = store_.latestBackup(version, platform, &error);
    // Tested before the empty result, because a failed read and a missing backup both come without
    // text: the first must be a 500, only the second a 404.
    if (!error.empty()) return answerStoreFailure(res, log_, logMutex_, error);
    if (!latest) return answerError(res, 404, "这个版本和平台还没有备份");
    res.status = 200;
    res.set_content(std::move(*latest), kJson);
  });

  // --- The editor page; its relative ./api needs the trailing slash ---
  s.Get(base + "/editor", [base](const Request&, Response& res) { res.set_redirect(base + "/editor/", 301); });
  auto page = [](const Request&, Response& res) {
    if (editorPageHtml().empty()) return answerError(res, 404, "在线编辑页面没有安装");
    // The policy allows the page's own inline script and style by their
    // digests and nothing else, so injected markup could not run a script.
    res.set_header("Content-Security-Policy", std::string(editorPagePolicy()));
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_content(std::string(editorPageHtml()), "text/html; charset=utf-8");
  };
  s.Get(base + "/editor/", page);
  s.Get(base + "/editor/index.html", page);

  // --- The editor interface ---
  auto editor = [this](auto handler) {
    // Wraps a handler so that it runs only after the editor check. The handler is captured by
    // value because the server keeps the closure long after routes() has returned.
    return [this, handler](const Request& req, Response& res) {
      if (!editorAuthorized(req, res, req.get_header_value("X-Edit-Token"))) return;
      handler(req, res);
    };
  };
  auto fileName = [](const Request& req, Response& res) -> std::optional<std::string> {
    std::string name = req.matches[1];
    if (!isFileName(name)) {
      answerError(res, 400, "文件名只能用字母、数字、下划线、短横线（1–64 个字符）");
      return std::nullopt;
    }
    return name;
  };

  // Signing in: the passphrase itself (not a session) buys a session token,
  // which the page keeps instead of the passphrase.
  s.Post(api + "/session", [this](const Request& req, Response& res) {
    // Since only the passphrase is accepted, a session token cannot be used to obtain a newer one;
    // after expiry the passphrase is needed again.
    if (!authorized(req, res, req.get_header_value("X-Edit-Token"), options_.editPassphrase)) return;
    unsigned char nonce[8];
    // RAND_bytes returns 1 only on success; otherwise the buffer must not be used, so no token is
    // issued.
    if (RAND_bytes(nonce, sizeof nonce) != 1) return answerError(res, 500, defaultMessage(500, 0));
    static constexpr char kHex[] = "0123456789abcdef";
    std::string nonceHex;
    // Two digits per byte make 16 characters; 0x3F, for example, gives '3' and 'f'.
    for (unsigned char b : nonce) nonceHex += {kHex[b >> 4], kHex[b & 15]};
    // Read once, so the issue time in the token and the expires_at told to the client start from
    // the same instant.
    std::int64_t now = nowMs();
    answerJson(res, 200,
               Json{{"token", issueSession(sessionKey_, now, nonceHex)},
                    {"expires_at", core::formatIsoTimestamp(now + kSessionLifetimeMs)}});
  });
  s.Get(api + "/files", editor([this](const Request&, Response& res) {
          std::string error;
          auto files = store_.listFiles(nowMs(), &error);
          if (!files) return answerStoreFailure(res, log_, logMutex_, error);
          Json list = Json::array();
          for (const auto& f : *files)
            list.push_back(
                {{"name", f.name}, {"records", f.records}, {"updated_at", f.updatedAt}, {"lock", lockJson(f.lock)}});
          answerJson(res, 200, Json{{"files", list}});
        }));
  s.Post(api + "/files", editor([this](const Request& req, Response& res) {
           auto body = objectBody(req, res);
           if (!body) return;
           // A missing name reads as null and is refused by the string test. That test must stand
           // before get<std::string>(), which throws on other types.
           const Json& nameValue = (*body)["name"];
           if (!nameValue.is_string() || !isFileName(nameValue.get<std::string>()))
             return answerError(res, 400, "文件名只能用字母、数字、下划线、短横线（1–64 个字符）");
           std::string name = nameValue.get<std::string>();
           std::int64_t now = nowMs();
           // Missing or null content means a new empty document. It goes through the same check as
           // supplied content, which also gives its record count.
           Json content = body->contains("content") && !(*body)["content"].is_null() ? (*body)["content"]
                                                                                     : emptyDocument(now);
           DocumentCheck check = checkEditorContent(content);
           if (!check.ok) return answerError(res, 400, check.error);
           StoreAnswer created = store_.create(name, core::toCompactJson(content), check.liveRecords, now);
           if (created.outcome == Outcome::Exists) return answerError(res, 409, "已经有同名的文件");
           if (created.outcome != Outcome::Done) return answerStoreFailure(res, log_, logMutex_, created.error);
           answerJson(res, 201, Json{{"name", name}, {"etag", created.value}});
         }));
  s.Get(api + "/files/" + seg, editor([this, fileName](const Request& req, Response& res) {
          auto name = fileName(req, res);
          if (!name) return;
          std::string error;
          // Three results: an error text is a 500, no file without an error is a 404, and
          // otherwise the text, etag and lock arrive together from one call.
          auto file = store_.openFile(*name, nowMs(), &error);
          if (!error.empty()) return answerStoreFailure(res, log_, logMutex_, error);
          if (!file) return answerError(res, 404, "没有这个文件");
          // The stored text is JSON that was checked when it was stored; it is
          // spliced in rather than parsed and written again.
          std::string text = R"({"etag":)" + core::toCompactJson(Json(file->etag)) + R"(,"lock":)" +
                             core::toCompactJson(lockJson(file->lock)) + R"(,"content":)" + file->content + "}";
          res.status = 200;
          res.set_content(std::move(text), kJson);
        }));
  s.Put(api + "/files/" + seg, editor([this, fileName](const Request& req, Response& res) {
          auto name = fileName(req, res);
          if (!name) return;
          auto body = objectBody(req, res);
          if (!body) return;
          auto holder = holderOf(req, res, &*body);
          if (!holder) return;
          // The etag names the version the editor started from. The store compares it and reports
          // Stale when the file has changed since, so a save does not silently overwrite someone
          // else's.
          const Json& etag = (*body)["etag"];
          if (!etag.is_string()) return answerError(res, 400, "缺少版本标记（etag）");
          const Json& content = (*body)["content"];
          DocumentCheck check = checkEditorContent(content);
          if (!check.ok) return answerError(res, 400, check.error);
          StoreAnswer saved = store_.save(*name, core::toCompactJson(content), check.liveRecords,
                                          etag.get<std::string>(), *holder, nowMs());
          // A successful save returns the new etag, which the client needs for its next save. Two
          // outcomes share 409; the one caused by a lock also carries "lock", so a client can tell
          // them apart.
          switch (saved.outcome) {
            case Outcome::Done: return answerJson(res, 200, Json{{"etag", saved.value}});
            case Outcome::NoFile: return answerError(res, 404, "没有这个文件");
            case Outcome::Stale: return answerError(res, 409, "文件已被别人改过，请刷新后再改");
            case Outcome::Locked:
              return answerJson(res, 409,
                                Json{{"error", "这份文件正在被别人编辑，不能保存"}, {"lock", lockJson(saved.lock)}});
            default: return answerStoreFailure(res, log_, logMutex_, saved.error);
          }
        }));
  s.Delete(api + "/files/" + seg, editor([this, fileName](const Request& req, Response& res) {
             auto name = fileName(req, res);
             if (!name) return;
             // The body is not read for a delete, so the holder can come only from the X-Holder
             // header.
             auto holder = holderOf(req, res, nullptr);
             if (!holder) return;
             StoreAnswer removed = store_.remove(*name, *holder, nowMs());
             switch (removed.outcome) {
               case Outcome::Done: return answerJson(res, 200, Json{{"deleted", *name}});
               case Outcome::NoFile: return answerError(res, 404, "没有这个文件");
               case Outcome::Locked:
                 return answerJson(
                     res, 409, Json{{"error", "这份文件正在被别人编辑，不能删除"}, {"lock", lockJson(removed.lock)}});
               default: return answerStoreFailure(res, log_, logMutex_, removed.error);
             }
           }));
  s.Post(api + "/files/" + seg + "/lock", editor([this, fileName](const Request& req, Response& res) {
           auto name = fileName(req, res);
           if (!name) return;
           std::optional<Json> body;
           // The body is optional because the holder may come in the header, but one that is sent
           // must be a JSON object.
           if (!req.body.empty()) {
             body = objectBody(req, res);
             if (!body) return;
           }
           auto holder = holderOf(req, res, body ? &*body : nullptr);
           if (!holder) return;
           if (holder->empty()) return answerError(res, 400, "缺少编辑者标识（holder）");
           // The lease is configured in seconds and the store works in milliseconds: 90 becomes
           // 90000. The LL suffix makes the product at least 64 bits wide, so a long lease does
           // not overflow an int.
           StoreAnswer taken = store_.takeLock(*name, *holder, nowMs(), options_.lockLeaseSeconds * 1000LL);
           switch (taken.outcome) {
             case Outcome::Done: return answerJson(res, 200, Json{{"lock", lockJson(taken.lock)}});
             case Outcome::NoFile: return answerError(res, 404, "没有这个文件");
             case Outcome::Locked:
               return answerJson(res, 409, Json{{"error", "这份文件正在被别人编辑"}, {"lock", lockJson(taken.lock)}});
             default: return answerStoreFailure(res, log_, logMutex_, taken.error);
           }
         }));
  // Shared by the plain DELETE and the closing page's request, so both answer alike. It is
  // captured by value in their handlers, as it is local to routes().
  auto release = [this](Response& res, const std::string& name, const std::string& holder) {
    StoreAnswer released = store_.releaseLock(name, holder, nowMs());
    switch (released.outcome) {
      case Outcome::Done: return answerJson(res, 200, Json{{"lock", nullptr}});
      case Outcome::NoFile: return answerError(res, 404, "没有这个文件");
      case Outcome::NotHeld:
        return answerJson(res, 409, Json{{"error", "这把锁属于别人"}, {"lock", lockJson(released.lock)}});
      default: return answerStoreFailure(res, log_, logMutex_, released.error);
    }
  };
  s.Delete(api + "/files/" + seg + "/lock", editor([fileName, release](const Request& req, Response& res) {
             auto name = fileName(req, res);
             if (!name) return;
             auto holder = holderOf(req, res, nullptr);
             if (!holder) return;
             release(res, *name, *holder);
           }));
  // The release a page sends while it is being closed. Browsers deliver that
  // reliably only as a beacon, which carries no headers of its own, so the
  // passphrase and the holder come in the body ({"token", "holder"}).
  s.Post(api + "/files/" + seg + "/lock/release", [this, fileName, release](const Request& req, Response& res) {
    // Not wrapped in editor(), since the credential may be inside the body, which therefore has to
    // be parsed before the check.
    auto body = objectBody(req, res);
    if (!body) return;
    auto token = body->find("token");
    // The header wins when present, then a string token from the body. Anything else becomes an
    // empty string and is put through the same check, so it is handled like other credentials.
    std::string given = req.has_header("X-Edit-Token")               ? req.get_header_value("X-Edit-Token")
                        : token != body->end() && token->is_string() ? token->get<std::string>()
                                                                     : std::string();
    if (!editorAuthorized(req, res, given)) return;
    auto name = fileName(req, res);
    if (!name) return;
    auto holder = holderOf(req, res, &*body);
    if (!holder) return;
    if (holder->empty()) return answerError(res, 400, "缺少编辑者标识（holder）");
    release(res, *name, *holder);
  });
}

}  // namespace veydra::service
