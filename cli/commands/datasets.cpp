// veydra-cli demo and builtin: the demonstration records a demonstration build
// generates, and the built-in rows a fresh installation starts with, printed
// by the same core functions the program uses, so the shipped data can be
// looked at without starting the window.
#include <chrono>

#include "cli/command.h"
#include "core/common/time.h"
#include "core/datasets/builtin_records.h"
#include "core/datasets/demo_records.h"
#include "core/vocabulary/display_formats.h"

namespace veydra::cli {
namespace {

using core::Json;

// Declared ahead because the registration below stores a pointer to it.
int runDemo(Args& args, Io& io);
int runBuiltin(Args& args, Io& io);

const Registration kDemo{{"demo", "[--count N] [--now ISO] [--json]",
                          "生成演示记录（默认 3000 条，以现在为今天，按 TZ 的时区），不写入任何文件", runDemo}};
const Registration kBuiltin{
    {"builtin", "[--json]", "列出新安装时载入的内置记录（--json 为载入时的完整记录）", runBuiltin}};

// "  05  stress.00005  {source}  {time}  {content}"
void printLine(const core::records::Record& r, Io& io) {
  // A record without an integer here is printed as pad2(0), so the columns stay aligned.
  io.out << "  " << core::vocabulary::pad2(r.shuInteger().value_or(0)) << "  " << r.id;
  if (r.source) io.out << "  " << *r.source;
  io.out << "  " << core::vocabulary::formatFullDate(r) << "  " << r.content << '\n';
}

int runDemo(Args& args, Io& io) {
  const Command& self = commandNamed("demo");
  // Taken before --count so that it cannot be swallowed as a value: in "demo --count --json" the
  // flag goes first, --count is then the last word, and it is reported as missing its number.
  bool json = args.takeFlag("json");
  // takeOption sets this to true but never resets it. One variable serves both options only
  // because each check returns at once.
  bool missing = false;
  auto countText = args.takeOption("count", &missing);
  if (missing) return usageError(io, self, "--count 需要一个条数");
  auto nowText = args.takeOption("now", &missing);
  if (missing) return usageError(io, self, "--now 需要一个时间");
  if (auto unknown = args.unknownOption()) return usageError(io, self, "不认识的选项 " + *unknown);
  if (!args.rest().empty()) return usageError(io, self, "demo 不接受其他参数：" + args.rest().front());

  long long count = core::datasets::kDefaultDemoCount;
  if (countText) {
    std::size_t used = 0;
    try {
      count = std::stoll(*countText, &used);
    } catch (const std::exception&) {
      // Covers text that is not a number, the empty text and numbers too large for long long; all
      // end in the same message below.
      used = 0;
    }
    // The whole text must be the number: "12x" stops at used 2 of 3 characters and is refused.
    // stoll would accept a leading plus or space, so both are refused by hand. The used == 0 test
    // comes first, so an empty text never reaches the character tests. "-5" passes here and is
    // left to generateDemoRecords.
    if (used == 0 || used != countText->size() || (*countText)[0] == '+' || (*countText)[0] == ' ')
      return usageError(io, self, "--count 需要一个整数，不是 " + *countText);
  }
  core::datasets::DemoOptions options;
  if (nowText) {
    auto now = core::parseIsoTimestamp(*nowText);
    if (!now) return usageError(io, self, "--now 需要 ISO 时间（例如 2026-12-06T09:00:00.000Z），不是 " + *nowText);
    options.now = *now;
  } else {
    options.now = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  }
  // As the demonstration build seeds them, with the knowledge base's symbols
  // and trigrams; tags exist only in a journal, so none are attached here.
  core::datasets::DemoKnowledgeIds ids = core::datasets::demoKnowledgeIds();
  options.symbolIds = ids.symbolIds;
  options.guaIds = ids.guaIds;
  auto generated = core::datasets::generateDemoRecords(count, options);
  // A refusal by the generator counts as bad usage, exit 2, not as a failed operation.
  if (!generated.ok) return usageError(io, self, generated.error);

  if (json) {
    Json out = Json::array();
    for (const auto& r : *generated.value) out.push_back(core::records::recordToJson(r));
    io.out << core::toCompactJson(out) << '\n';
    return kExitOk;
  }
  io.out << "演示记录 " << generated.value->size() << " 条\n";
  for (const auto& r : *generated.value) printLine(r, io);
  return kExitOk;
}

int runBuiltin(Args& args, Io& io) {
  const Command& self = commandNamed("builtin");
  bool json = args.takeFlag("json");
  if (auto unknown = args.unknownOption()) return usageError(io, self, "不认识的选项 " + *unknown);
  if (!args.rest().empty()) return usageError(io, self, "builtin 不接受其他参数：" + args.rest().front());
  if (json) {
    io.out << core::toCompactJson(core::datasets::installedBuiltinRows()) << '\n';
    return kExitOk;
  }
  const auto& set = core::datasets::builtinRecords();
  io.out << "内置记录 " << set.rows.size() << " 条（版本 " << set.tag << "）\n";
  // Positions count from 1 while the vector counts from 0, so row k - 1 goes with position k.
  for (std::size_t k = 1; k <= set.rows.size(); ++k)
    printLine(core::datasets::installedBuiltinRecord(set.rows[k - 1], k), io);
  return kExitOk;
}

}  // namespace
}  // namespace veydra::cli
