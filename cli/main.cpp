// veydra-cli: the journal's rules from a terminal, for people who script their
// journal or need to look into a data file.
#include <exception>
#include <iostream>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cli/command.h"

namespace {

// Takes the stream because the same text is an answer on stdout when asked for and a complaint on
// stderr when no command was given. The list comes from commands(), so a new entry there shows up
// here.
void printHelp(std::ostream& out) {
  out << "veydra-cli " << VEYDRA_VERSION << " · Veydra 术数记录与查证的命令行工具\n\n"
      << "用法: veydra-cli <命令> [参数]\n\n命令:\n";
  for (const auto& c : veydra::cli::commands())
    out << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
  out << "\n  --help     显示本说明\n  --version  显示版本\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veydra::cli;
#ifdef __GLIBC__
  // A run reads a whole store, answers and ends. Large blocks (the file's
  // text) come from the heap and freed memory stays there, so what is built
  // after the text is freed reuses its pages instead of faulting in fresh ones.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  std::vector<std::string> words(argv + 1, argv + argc);
  Io io{std::cout, std::cerr};
  if (words.empty()) {
    printHelp(std::cerr);
    return kExitUsage;
  }
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    printHelp(std::cout);
    return kExitOk;
  }
  if (words[0] == "--version") {
    std::cout << "veydra-cli " << VEYDRA_VERSION << '\n';
    return kExitOk;
  }
  for (const auto& command : commands()) {
    if (command.name != words[0]) continue;
    Args args(std::vector<std::string>(words.begin() + 1, words.end()));
    if (args.takeFlag("help")) {
      std::cout << "用法: veydra-cli " << command.name << ' ' << command.usage << '\n' << command.summary << '\n';
      return kExitOk;
    }
    try {
      return command.run(args, io);
    } catch (const std::exception& e) {
      std::cerr << "veydra-cli: " << e.what() << '\n';
      return kExitFailed;
    }
  }
  std::cerr << "veydra-cli: 没有这个命令：" << words[0] << "（veydra-cli --help 列出全部命令）\n";
  return kExitUsage;
}
