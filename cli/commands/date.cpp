// veydra-cli date: the timestamp the record form stores for a date and time.
#include "cli/command.h"
#include "core/vocabulary/form_date.h"

namespace veydra::cli {
namespace {

int runDate(Args& args, Io& io);

const Registration kDate{
    {"date", "DATE [TIME]", "把表单的日期 YYYY-MM-DD（和时间 HH:MM，按 TZ 的时区）换算成存储的时间戳", runDate}};

// A wrong number of words is bad usage, exit 2; a date or time that does not parse is a failure,
// exit 1.
int runDate(Args& args, Io& io) {
  const Command& self = commandNamed("date");
  if (auto unknown = args.unknownOption()) return usageError(io, self, "不认识的选项 " + *unknown);
  const auto& words = args.rest();
  if (words.empty() || words.size() > 2) return usageError(io, self, "需要日期 DATE，时间 TIME 可选");
  // Stays empty when only a date is given. The view points into the words held by args, which
  // outlive the parsing.
  std::optional<std::string_view> time;
  if (words.size() == 2) time = words[1];
  auto stamp = core::vocabulary::parseFormDate(words[0], time);
  if (!stamp) {
    io.err << "日期格式不对\n";
    return kExitFailed;
  }
  io.out << *stamp << '\n';
  return kExitOk;
}

}  // namespace
}  // namespace veydra::cli
