// The real veydra-backup for tests: a temporary data folder, a self-signed
// certificate made at test time with the openssl tool, the process started on
// a free loopback port and stopped (or killed) by the test.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace veydra::service::testing {

inline constexpr const char* kKey = "owl-fox-0123456789abcdef0123456789abcdef";
inline constexpr const char* kPassphrase = "墨水-passphrase-7";

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A key and a certificate for 127.0.0.1 and localhost in `dir` (cert.pem, key.pem).
void makeCertificate(const std::filesystem::path& dir);

class ServiceProcess {
 public:
  // Starts `veydra-backup serve` on 127.0.0.1 with a free port; `tls` adds the
  // certificate in `certDir`. `extra` are further options; `env` replaces the
  // two secrets (absent: the test secrets).
  ServiceProcess(const std::filesystem::path& dataDir, const std::filesystem::path& certDir, bool tls,
                 std::vector<std::string> extra = {}, std::map<std::string, std::string> env = {});
  ~ServiceProcess();

  int port() const { return port_; }
  bool tls() const { return tls_; }
  // A client that trusts only the test certificate.
  std::unique_ptr<httplib::Client> client() const;
  std::string log() const;  // everything the process wrote to stderr
  void kill();              // SIGKILL, then reap
  int stop();               // SIGTERM; the exit status

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  bool tls_ = false;
  std::filesystem::path certDir_, logFile_;
};

// Runs veydra-backup with `args` and `env` to its end; the exit status and
// what it printed (stdout and stderr together).
struct Finished {
  int status = -1;
  std::string output;
};
Finished runToEnd(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);

// A small valid export document with `n` records.
std::string exportDocument(int n, const std::string& marker = "");

// Sends `raw` bytes on a plain TCP connection and answers what came back
// before the server closed it (or `waitMs` passed).
std::string rawExchange(int port, const std::string& raw, int waitMs = 3000);
// Opens a connection and returns its socket (closed by the caller).
int connectLoopback(int port);

}  // namespace veydra::service::testing
