// The HTTP face of the service: the two backup endpoints and the editor's file
// and lock interface below the base path, the embedded editor page, credential checks
// with a limit on wrong guesses, and one log line per request.
//
//   BackupServer server(options, store, std::cerr);
//   int port = server.bind(&error);   // the port in use (options.port 0: a free one)
//   server.run();                     // until stop() from another thread
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "service/backup_store.h"
#include "service/credentials.h"
#include "service/edit_session.h"
#include "service/options.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace veydra::service {

// The log form of a request target as it was sent: bytes outside printable
// ASCII escaped (so a request cannot forge log lines) and the value of every
// `token` query parameter replaced by "[redacted]". Body parameters are never
// logged.
//
//   loggedTarget("/b/latest/v1/pc?token=owl-fox-…&x=1") == "/b/latest/v1/pc?token=[redacted]&x=1"
std::string loggedTarget(const std::string& target);

class BackupServer {
 public:
  BackupServer(ServiceOptions options, BackupStore& store, std::ostream& log);
  ~BackupServer();
  BackupServer(const BackupServer&) = delete;
  BackupServer& operator=(const BackupServer&) = delete;

  // Binds the listening socket; the port, or -1 with `*error` set.
  int bind(std::string* error);
  // Serves until stop(); false when the server could not run.
  bool run();
  void stop();

 private:
  void routes();
  bool authorized(const httplib::Request& req, httplib::Response& res, const std::string& given,
                  const std::string& secret);
  // An editor request: `given` is the passphrase or a session token of it.
  // Both go through the limit on wrong guesses.
  bool editorAuthorized(const httplib::Request& req, httplib::Response& res, const std::string& given);
  bool admitted(const httplib::Request& req, httplib::Response& res, const std::function<bool()>& good);
  void logRequest(const httplib::Request& req, const httplib::Response& res);
  std::int64_t nowMs() const;

  ServiceOptions options_;
  BackupStore& store_;
  std::ostream& log_;
  std::mutex logMutex_;
  FailureLimiter limiter_;
  SessionKey sessionKey_;
  std::unique_ptr<httplib::Server> server_;
};

}  // namespace veydra::service
