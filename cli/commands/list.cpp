// veydra-cli list: the list screen's number sections over the live records of
// the desktop data folder. It only reads.
#include "cli/commands/search.h"
#include "core/vocabulary/display_formats.h"

namespace veydra::cli {
namespace {

using core::Json;

int runList(Args& args, Io& io) {
  const Command& self = commandNamed("list");
  // The role filter is accepted for symmetry with search; sections ignore it, as on screen.
  ViewOptions options;
  if (auto status = takeViewOptions(args, self, io, options)) return *status;
  auto& [dataDir, json, request] = options;
  if (!args.rest().empty()) return usageError(io, self, "list 不接受其他参数：" + args.rest().front());

  LiveRecords live;
  if (!readLiveRecords(dataDir, live, io)) return kExitFailed;
  request.query.clear();
  request.limit = static_cast<long long>(live.index.size());
  const std::vector<core::search::NumberSection> sections = live.index.sections(request);

  Printout print(io);
  std::string& out = print.text;
  if (json) {
    out += '[';
    for (std::size_t n = 0; n < sections.size(); ++n) {
      const auto& s = sections[n];
      out += n ? ",{\"key\":" : "{\"key\":";
      out += core::toCompactJson(s.key);
      out += ",\"ids\":[";
      for (std::size_t k = 0; k < s.rows.size(); ++k) {
        if (k) out += ',';
        appendJsonText(live.index.record(s.rows[k]).id, out);
        print.rowDone();
      }
      out += "]}";
    }
    out += "]\n";
  } else if (sections.empty()) {
    out += request.type == "all" ? "还没有记录\n" : "这个分类还没有记录\n";
  } else {
    for (const auto& s : sections) {
      out += "术 ";
      out += s.key.is_number_integer() ? core::vocabulary::pad2(s.key.get<long long>()) : s.key.dump();
      out += "  " + std::to_string(s.rows.size()) + " 条\n";
      for (std::size_t i : s.rows) {
        appendRecordLine(live.index, i, out);
        print.rowDone();
      }
    }
  }
  print.finish();
  return kExitOk;
}

}  // namespace

static const Registration kList{
    {"list", "[--type T] [--data-dir DIR] [--json]", "按术（数）分组列出桌面数据里的记录（只读）", runList}};

}  // namespace veydra::cli
