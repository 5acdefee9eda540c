// The command line of veydra-backup and where its two secrets come from. The
// secrets are read from the environment (VEYDRA_BACKUP_KEY,
// VEYDRA_EDIT_PASSPHRASE) or from a settings file given with --config, never
// from the command line, where every user of the machine could read them.
//
//   parseCommandLine({"serve", "--data-dir", "/srv/b", "--listen", "127.0.0.1:8443"}, env)
//       → {command = Serve, options.dataDir = "/srv/b", host "127.0.0.1", port 8443}
//   a settings file holds lines "VEYDRA_BACKUP_KEY=…" and "VEYDRA_EDIT_PASSPHRASE=…";
//   blank lines and lines starting with "#" are skipped.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veydra::service {

struct ServiceOptions {
  std::string dataDir;
  std::string host;
  int port = 0;  // 0: any free port (printed at start)
  std::string certFile, keyFile;
  std::string basePath = "/kqp-backup";
  std::string webDir;  // the interface's web build to serve, if any
  std::string webPath = "/kqalm/v1.1.0";
  std::size_t maxBodyBytes = 64u * 1024u * 1024u;
  int lockLeaseSeconds = 300;
  int ioTimeoutSeconds = 30;
  std::size_t authFailureLimit = 10;
  int authWindowSeconds = 60;
  int threads = 16;
  std::size_t keepBackups = 30;
  std::string backupKey;
  std::string editPassphrase;

  bool tls() const { return !certFile.empty(); }
};

enum class Command { Serve, Keygen, Help };

struct CommandLine {
  Command command = Command::Help;
  ServiceOptions options;
  std::string error;  // non-empty: print it with the usage and exit 2
};

// `env` looks up an environment variable (nullopt when unset); `readFile`
// reads the --config file (nullopt when it cannot be read).
CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::function<std::optional<std::string>(const char*)>& env,
                             const std::function<std::optional<std::string>(const std::string&)>& readFile);

// True for 127.0.0.0/8, ::1 and "localhost": where plain HTTP is allowed.
bool isLoopbackHost(std::string_view host);

std::string usageText();

}  // namespace veydra::service
