// Runs the built veydra-cli as a person would, in a given time zone, and
// answers its exit status and both outputs.
//
//   CliRun r = runCli({"demo", "--count", "3", "--json"}, "Asia/Shanghai");
//   r.status == 0; r.out holds the JSON line; r.err is empty
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace veydra::cli::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string shellQuoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline CliRun runCli(const std::vector<std::string>& words, const std::string& zone = "UTC") {
  static int calls = 0;
  auto errPath = std::filesystem::temp_directory_path() /
                 ("veydra-cli-err-" + std::to_string(::getpid()) + "-" + std::to_string(++calls) + ".txt");
  std::string command = "TZ=" + shellQuoted(zone) + " " + shellQuoted(VEYDRA_CLI_PATH);
  for (const auto& w : words) command += " " + shellQuoted(w);
  command += " 2>" + shellQuoted(errPath.string());
  CliRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 65536> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
  int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream err(errPath);
  std::stringstream ss;
  ss << err.rdbuf();
  run.err = ss.str();
  std::filesystem::remove(errPath);
  return run;
}

}  // namespace veydra::cli::testing
