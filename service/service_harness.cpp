/*
 * Runs the real service program as a child process and talks to it over loopback, for tests.
 * ServiceProcess starts it on a free port, learns the port from its log file and hands out clients
 * for it; runToEnd instead waits for a command to finish and collects its output. Both go through
 * spawn, which controls the child's environment and output. The remaining helpers supply temporary
 * folders, a certificate, sample documents and raw socket traffic.
 */
#include "service/service_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/common/json.h"

namespace veydra::service::testing {
namespace {

// A file that cannot be opened reads as empty text. The start-up loop relies on this, as the child
// may not have created its log yet.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pointers refer into v, which must stay alive and unchanged while they are used. execve needs
// the closing null to find the end of the list.
std::vector<char*> cStrings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

pid_t spawn(std::vector<std::string> args, const std::map<std::string, std::string>& env, const std::string& outFile,
            bool stdoutToo) {
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // Inherited secrets are dropped, so the child sees only those given in env and a developer's
    // own settings cannot change a test. rfind with position 0 is a starts-with test.
    if (entry.rfind("VEYDRA_BACKUP_KEY=", 0) == 0 || entry.rfind("VEYDRA_EDIT_PASSPHRASE=", 0) == 0) continue;
    envStrings.push_back(entry);
  }
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
  args.insert(args.begin(), VEYDRA_BACKUP_PATH);
  // Both lists are built before fork(), so that the child allocates nothing between fork and
  // execve, which could hang if another thread held the heap's lock.
  auto argv = cStrings(args);
  auto envp = cStrings(envStrings);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    if (stdoutToo) dup2(fd, 1);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve failed. _exit skips the parent's exit handlers and buffered output,
    // which the child holds copies of; 127 is the shell's code for a command that could not be
    // run.
    _exit(127);
  }
  return pid;
}

}  // namespace

TempDir::TempDir() {
  static std::mt19937_64 random(std::random_device{}());
  path_ = std::filesystem::temp_directory_path() /
          ("veydra-backup-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code form reports failure without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void makeCertificate(const std::filesystem::path& dir) {
  std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
      "/CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '" +
      (dir / "key.pem").string() + "' -out '" + (dir / "cert.pem").string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
}

ServiceProcess::ServiceProcess(const std::filesystem::path& dataDir, const std::filesystem::path& certDir, bool tls,
                               std::vector<std::string> extra, std::map<std::string, std::string> env)
    : tls_(tls), certDir_(certDir) {
  // An empty env stands for the two default secrets; a non-empty one replaces them entirely, so a
  // test can leave one out.
  if (env.empty()) env = {{"VEYDRA_BACKUP_KEY", kKey}, {"VEYDRA_EDIT_PASSPHRASE", kPassphrase}};
  std::vector<std::string> args = {"serve", "--data-dir", dataDir.string(), "--listen", "127.0.0.1:0"};
  if (tls) {
    args.insert(args.end(), {"--cert", (certDir / "cert.pem").string(), "--key", (certDir / "key.pem").string()});
  }
  args.insert(args.end(), extra.begin(), extra.end());
  static int counter = 0;
  // The process id and the counter keep logs apart when one test starts several services. The file
  // lies beside the data folder, not in it, so the service does not find it among its data.
  logFile_ = dataDir.parent_path() /
             ("service-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".log");
  pid_ = spawn(args, env, logFile_.string(), false);
  // The service prints its address once it listens.
  for (int i = 0; i < 1000; ++i) {
    std::string text = readAll(logFile_);
    auto at = text.find("listening on ");
    // Waits for the line's end as well, since a half-written line could give a cut-off port, such
    // as 54 for 54321.
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      auto colon = text.find(':', text.find("//", at) + 2);
      port_ = std::stoi(text.substr(colon + 1));
      return;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("veydra-backup ended at start: " + text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The destructor does not run when a constructor throws, so the child has to be ended here. The
  // loop has waited about 10 s by now, 1000 rounds of 10 ms.
  kill();
  throw std::runtime_error("veydra-backup did not start listening");
}

ServiceProcess::~ServiceProcess() {
  if (pid_ > 0) stop();
}

std::unique_ptr<httplib::Client> ServiceProcess::client() const {
  std::string origin = std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
  auto c = std::make_unique<httplib::Client>(origin);
  if (tls_) {
    // The certificate is self-signed, so it serves as its own authority and verification can stay
    // on.
    c->set_ca_cert_path((certDir_ / "cert.pem").string());
    c->enable_server_certificate_verification(true);
  }
  // Paths go out exactly as the test wrote them, so escapes such as "%74" reach the service
  // unchanged.
  c->set_url_encode(false);
  c->set_connection_timeout(5);
  c->set_read_timeout(20);
  return c;
}

std::string ServiceProcess::log() const { return readAll(logFile_); }

void ServiceProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  // Reaps the child so that no zombie remains. SIGKILL cannot be caught, so this wait has no time
  // limit.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// Asks for an orderly end and allows about 5 s, 500 rounds of 10 ms, before killing. Returns the
// exit code, or -1 when nothing was running, a signal ended the child or it had to be killed.
int ServiceProcess::stop() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill();
  return -1;
}

Finished runToEnd(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  TempDir dir;
  std::string out = (dir.path() / "out.txt").string();
  pid_t pid = spawn(args, env, out, true);
  int status = 0;
  waitpid(pid, &status, 0);
  // The output is read while building the result, before dir goes out of scope and deletes the
  // file.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out)};
}

// Builds n records with ids from "rec.0" on; n of 0 gives an empty list. shu cycles through 0 to
// 100, so record 101 has 0 again. The marker ends up in the content of each record, where a test
// can look for it.
std::string exportDocument(int n, const std::string& marker) {
  core::Json records = core::Json::array();
  for (int i = 0; i < n; ++i)
    records.push_back({{"id", "rec." + std::to_string(i)},
                       {"content", "第 " + std::to_string(i) + " 条：三只喜鹊" + marker},
                       {"shu", i % 101},
                       {"tags", {"鸟"}},
                       {"date", "2026-10-24"}});
  return core::toCompactJson(core::Json{{"format", "kq-almanac-kb"},
                                        {"version", 1},
                                        {"exported_at", "2026-12-06T12:00:00.000Z"},
                                        {"app_version", "v1.1.0"},
                                        {"records", records}});
}

// Returns a connected descriptor that the caller must close, or -1 when nothing accepts on the
// port.
int connectLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends bytes as they are, so tests can send requests a proper client would not produce. Returns
// what arrived until the peer closed or waitMs ran out; a connection kept open takes the full
// time.
std::string rawExchange(int port, const std::string& raw, int waitMs) {
  int fd = connectLoopback(port);
  if (fd < 0) return {};
  (void)!::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
  std::string answer;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Waiting in slices of 50 ms lets the loop look at the deadline even when no data comes.
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

}  // namespace veydra::service::testing
