/*
 * Keeps one process-wide table of commands, sorted by name, and picks options out of a command's
 * words. Each option found is erased from the words, so what stays after the known ones are taken
 * is positional or unknown. A command therefore takes its options first, then checks for
 * leftovers.
 */
#include "cli/command.h"

#include <algorithm>
#include <stdexcept>

namespace veydra::cli {
namespace {

// The static inside the function is built on first use, so registrations from other source files
// can run during static initialization in whichever order.
std::vector<Command>& table() {
  static std::vector<Command> commands;
  return commands;
}

}  // namespace

std::optional<std::string> Args::takeOption(std::string_view name, bool* missingValue) {
  std::string flag = (name.size() == 1 ? "-" : "--") + std::string(name);
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const std::string& w = words_[i];
    if (w == flag) {
      if (i + 1 >= words_.size()) {
        if (missingValue) *missingValue = true;
        words_.erase(words_.begin() + i);
        return std::nullopt;
      }
      // The next word is the value even if it starts with dashes.
      std::string value = words_[i + 1];
      words_.erase(words_.begin() + i, words_.begin() + i + 2);
      return value;
    }
    if (w.rfind(flag + "=", 0) == 0) {
      std::string value = w.substr(flag.size() + 1);
      words_.erase(words_.begin() + i);
      return value;
    }
  }
  return std::nullopt;
}

bool Args::takeFlag(std::string_view name) {
  std::string flag = "--" + std::string(name);
  auto it = std::find(words_.begin(), words_.end(), flag);
  if (it == words_.end()) return false;
  words_.erase(it);
  return true;
}

std::optional<std::string> Args::unknownOption() const {
  // A bare "--" and single-dash words pass as positional.
  for (const auto& w : words_)
    if (w.size() > 2 && w.rfind("--", 0) == 0) return w;
  return std::nullopt;
}

const std::vector<Command>& commands() { return table(); }

Registration::Registration(Command command) {
  auto& t = table();
  auto at = std::lower_bound(t.begin(), t.end(), command.name,
                             [](const Command& c, const std::string& n) { return c.name < n; });
  t.insert(at, std::move(command));
}

const Command& commandNamed(std::string_view name) {
  for (const auto& c : table())
    if (c.name == name) return c;
  throw std::logic_error("unknown command");
}

int usageError(Io& io, const Command& command, std::string_view message) {
  io.err << "veydra-cli: " << message << "\n用法: veydra-cli " << command.name << ' ' << command.usage << '\n';
  return kExitUsage;
}

}  // namespace veydra::cli
