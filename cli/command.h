// The command table of veydra-cli. A command file registers itself with
//
//   static const veydra::cli::Registration kReading{{"reading", "TEXT --shu N [--json]",
//       "如何读取一段原文", runReading}};
//
// and answers an exit status: 0 done, 1 the operation failed, 2 bad usage.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace veydra::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct Io {
  std::ostream& out;
  std::ostream& err;
};

// Arguments after the command name, with --name VALUE and --flag options.
class Args {
 public:
  explicit Args(std::vector<std::string> words) : words_(std::move(words)) {}
  // Removes and answers the value of `--name VALUE` (or `--name=VALUE`); a
  // one-letter name is written `-o VALUE`.
  // `*missingValue` is set when the option is given without a value.
  std::optional<std::string> takeOption(std::string_view name, bool* missingValue = nullptr);
  // Removes `--name`; true when it was given.
  bool takeFlag(std::string_view name);
  // What is left: positional words (and unknown options, which callers reject).
  const std::vector<std::string>& rest() const { return words_; }
  // The first leftover word that looks like an option, if any.
  std::optional<std::string> unknownOption() const;

 private:
  std::vector<std::string> words_;
};

struct Command {
  std::string name;
  std::string usage;    // the arguments, e.g. "TEXT --shu N [--json]"
  std::string summary;  // one line for --help
  std::function<int(Args&, Io&)> run;
};

const std::vector<Command>& commands();

struct Registration {
  explicit Registration(Command command);
};

// Prints "veydra-cli: {message}" and the command's usage; answers kExitUsage.
int usageError(Io& io, const Command& command, std::string_view message);
const Command& commandNamed(std::string_view name);

}  // namespace veydra::cli
