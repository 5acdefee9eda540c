// veydra-cli reading: how the journal reads a source text against a number.
#include <charconv>
#include <string>

#include "cli/command.h"
#include "core/common/json.h"
#include "core/vocabulary/display_formats.h"
#include "core/vocabulary/hit_display.h"
#include "core/vocabulary/source_reading.h"
#include "core/vocabulary/vocabulary_json.h"

namespace veydra::cli {
namespace {

using core::vocabulary::NumberRole;

// Reads one text together with a number and reports the result as JSON or as six labelled lines.
// The function is declared ahead of its body because the registration object needs its address.
// Options are taken out first, so what is left must be exactly the text, and the number is
// converted before parseSource is called because both go into it. A text that cannot be read is an
// ordinary answer with a success status, while bad arguments are usage errors.
int runReading(Args& args, Io& io);

const Registration kReading{
    {"reading", "TEXT --shu N [--json]", "读出一段原文的类型、角色、开奖号码，以及 N 是否命中", runReading}};

// Accepts the text only when from_chars consumes all of it: "-3" gives -3, while "12x" stops at
// the x and is refused. A leading plus sign or blank and a value outside the range of int are
// refused too.
std::optional<int> parseInteger(std::string_view text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::string numberList(const std::vector<int>& numbers) {
  if (numbers.empty()) return std::string(core::vocabulary::kNoTime);
  std::string out;
  // The separator depends on whether `out` is still empty, so it stands between numbers and not
  // before the first.
  for (int n : numbers) out += (out.empty() ? "" : " ") + core::vocabulary::pad2(n);
  return out;
}

int runReading(Args& args, Io& io) {
  const Command& self = commandNamed("reading");
  bool json = args.takeFlag("json");
  bool shuWithoutValue = false;
  std::optional<std::string> shuText = args.takeOption("shu", &shuWithoutValue);
  if (auto unknown = args.unknownOption()) return usageError(io, self, "不认识的选项 " + *unknown);
  if (args.rest().size() != 1) return usageError(io, self, "需要正好一段原文 TEXT");
  if (!shuText) return usageError(io, self, "缺少 --shu N（记录的术数，一个整数）");
  std::optional<int> shu = parseInteger(*shuText);
  if (!shu) return usageError(io, self, "--shu 必须是整数，收到的是“" + *shuText + "”");

  auto reading = core::vocabulary::parseSource(args.rest()[0], shu);
  // This branch comes before the test for an empty reading, so the JSON form has to express
  // "nothing read" as well, also with a success status.
  if (json) {
    io.out << core::toCompactJson(core::vocabulary::sourceReadingToJson(reading)) << '\n';
    return kExitOk;
  }
  if (!reading) {
    io.out << "读不出类型和号码\n";
    return kExitOk;
  }
  io.out << "类型：" << reading->type << '\n'
         << "角色：" << (reading->role ? core::vocabulary::numberRoleInfo(*reading->role).label : "整组号码") << '\n'
         << "开奖：" << reading->draw << '\n'
         << "平码：" << numberList(reading->front) << '\n'
         << "特码：" << numberList(reading->back) << '\n'
         << "命中："
         << core::vocabulary::hitStatusText(core::vocabulary::HitPlace::kCli, core::vocabulary::hitStatus(reading)).text
         << '\n';
  return kExitOk;
}

}  // namespace
}  // namespace veydra::cli
