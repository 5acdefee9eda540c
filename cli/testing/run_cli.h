// Runs the built veydra-cli as a person would, in a given time zone and with
// any further environment, and answers its exit status and both outputs.
//
//   CliRun r = runCli({"demo", "--count", "3", "--json"}, "Asia/Shanghai");
//   r.status == 0; r.out holds the JSON line; r.err is empty
//   runCli({"doctor"}, "UTC", {{"XDG_DATA_HOME", home}});
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace veydra::cli::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

inline std::string shellQuoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline CliRun runCli(const std::vector<std::string>& words, const std::string& zone = "UTC",
                     const Environment& environment = {}) {
  static int calls = 0;
  auto errPath = std::filesystem::temp_directory_path() /
                 ("veydra-cli-err-" + std::to_string(::getpid()) + "-" + std::to_string(++calls) + ".txt");
  std::string command = "TZ=" + shellQuoted(zone);
  for (const auto& [name, value] : environment) command += " " + name + "=" + shellQuoted(value);
  command += " " + shellQuoted(VEYDRA_CLI_PATH);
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
  run.err = slurp(errPath);
  std::filesystem::remove(errPath);
  return run;
}

// A fresh folder per test, named after it, for the files a command reads.
class CliFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Parameterized tests have slashes in their names.
    for (char& c : name)
      if (c == '/') c = '-';
    dir_ = std::filesystem::temp_directory_path() / ("veydra-cli-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    std::filesystem::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  std::filesystem::path dir_;
};

}  // namespace veydra::cli::testing
