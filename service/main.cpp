// veydra-backup: the backup service of Veydra (see --help).
#include <openssl/rand.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "core/backup/request_id.h"
#include "service/backup_store.h"
#include "service/options.h"
#include "service/server.h"

using namespace veydra::service;

namespace {

// An empty file gives an empty string; nullopt means it could not be opened or the read broke off.
// The permission check only warns: mode 0644 leaves 044 under the mask 077, 0600 leaves nothing.
std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
    std::cerr << "veydra-backup: 提醒：设置文件 " << path << " 其他用户也能读取，建议 chmod 600\n";
  return text.str();
}

int keygen() {
  veydra::core::backup::SecureBytes secret{};
  unsigned char words[2];
  // Both draws must succeed before anything is printed, so no key is built from bytes that were
  // not filled.
  if (RAND_bytes(secret.data(), static_cast<int>(secret.size())) != 1 || RAND_bytes(words, 2) != 1) {
    std::cerr << "veydra-backup: 系统的安全随机数来源不可用，没有生成口令\n";
    return 1;
  }
  std::cout << veydra::core::backup::backupKey(words[0], words[1], secret) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  CommandLine cl = parseCommandLine(
      args,
      [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
      },
      readWholeFile);
  // Tested before the command, since an unknown command leaves Help in place beside its error and
  // would otherwise exit 0.
  if (!cl.error.empty()) {
    std::cerr << "veydra-backup: " << cl.error << "\n\n" << usageText();
    return 2;
  }
  if (cl.command == Command::Help) {
    std::cout << usageText();
    return 0;
  }
  if (cl.command == Command::Keygen) return keygen();

  // Termination signals are taken by one thread, which stops the server so
  // that the database is closed cleanly; every other thread leaves them alone.
  sigset_t stopSignals;
  // The mask is set before the server and the watcher exist, because new threads inherit it; a
  // thread without it could take the signal and end the process at once.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  std::string error;
  auto store = BackupStore::open(cl.options.dataDir, &error);
  if (!store) {
    std::cerr << "veydra-backup: " << error << "\n";
    return 1;
  }
  BackupServer server(cl.options, *store, std::cerr);
  int port = server.bind(&error);
  if (port < 0) {
    std::cerr << "veydra-backup: " << error << "\n";
    return 1;
  }
  // The parser strips the brackets of an IPv6 host, so they are put back for the address: ::1
  // prints as [::1].
  std::string host = cl.options.host.find(':') != std::string::npos ? "[" + cl.options.host + "]" : cl.options.host;
  std::cerr << "veydra-backup: listening on " << (cl.options.tls() ? "https" : "http") << "://" << host << ":" << port
            << cl.options.basePath << "\n"
            << std::flush;

  std::thread watcher([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
  });
  bool ran = server.run();
  // Wake the watcher when the server ended by itself.
  pthread_kill(watcher.native_handle(), SIGTERM);
  // A SIGTERM sent before the watcher reaches sigwait stays pending, so this join still ends. It
  // also keeps server alive until stop has returned.
  watcher.join();
  return ran ? 0 : 1;
}
