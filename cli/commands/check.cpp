// veydra-cli check: validates an export file with the import's own rules and
// prints what the import screen would report: the summary and every issue.
// Exit 0 when the file can be imported without errors, 1 when not.
#include <chrono>

#include "cli/command.h"
#include "cli/commands/exchange_files.h"
#include "core/exchange/exchange_json.h"

namespace veydra::cli {
namespace {

using core::Json;

int runCheck(Args& args, Io& io);

const Registration kCheck{
    {"check", "FILE [--json]", "按导入的规则检查一份导出文件：能用多少条、哪几条有问题、为什么", runCheck}};

std::string rowLabel(std::size_t row) { return row == 0 ? "整个文件" : "第 " + std::to_string(row) + " 条"; }

void printIssue(std::ostream& out, const core::exchange::ImportIssue& issue) {
  out << rowLabel(issue.row) << '\t' << (issue.field.empty() ? "-" : issue.field) << '\t'
      << core::exchange::levelName(issue.level) << '\t' << issue.code << '\t' << issue.message;
  if (issue.value) out << '\t' << core::toCompactJson(*issue.value);
  out << '\n';
}

int runCheck(Args& args, Io& io) {
  const Command& self = commandNamed("check");
  bool json = args.takeFlag("json");
  if (auto unknown = args.unknownOption()) return usageError(io, self, "不认识的选项 " + *unknown);
  if (args.rest().size() != 1) return usageError(io, self, "需要一个文件 FILE");
  auto text = readImportFile(args.rest()[0]);
  if (!text.ok) {
    io.err << "veydra-cli: " << text.error << '\n';
    return kExitFailed;
  }
  auto plan = core::exchange::parseImportText(*text.value, builtInImportOptions());
  if (json) {
    io.out << importPlanToJson(plan, core::exchange::PlanRows::kCounts).dump(2) << '\n';
  } else {
    io.out << plan.summary << '\n';
    if (!plan.errors.empty() || !plan.warnings.empty()) io.out << "位置\t字段\t级别\t代码\t说明\t值\n";
    for (const auto& issue : plan.errors) printIssue(io.out, issue);
    for (const auto& issue : plan.warnings) printIssue(io.out, issue);
  }
  return plan.ok ? kExitOk : kExitFailed;
}

}  // namespace
}  // namespace veydra::cli
