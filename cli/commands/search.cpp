// veydra-cli search: the record search of the list screen over the live records
// of the desktop data folder. It only reads.
#include "cli/commands/search.h"

#include "cli/commands/desktop_store.h"

#include <ctime>
#include <filesystem>
#include <string>

#include "core/common/time.h"
#include "core/records/order.h"
#include "core/records/store_document.h"
#include "core/records/store_load.h"
#include "core/search/keywords.h"
#include "core/vocabulary/display_formats.h"
#include "core/vocabulary/filter_choices.h"
#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_role.h"
#include "storage/store_service.h"

namespace veydra::cli {
using core::Json;

std::optional<int> takeViewOptions(Args& args, const Command& self, Io& io, ViewOptions& options) {
  bool missing = false;
  options.dataDir = args.takeOption("data-dir", &missing);
  if (missing) return usageError(io, self, "--data-dir 需要一个文件夹");
  options.json = args.takeFlag("json");
  std::string problem;
  if (!takeFilters(args, options.request, &problem)) return usageError(io, self, problem);
  if (auto unknown = args.unknownOption()) return usageError(io, self, "不认识的选项：" + *unknown);
  return std::nullopt;
}

void printRecordLine(const Json& row, const std::string& content, Io& io) {
  io.out << "  " << row["number"].get<std::string>() << "  " << row["id"].get<std::string>();
  if (const Json& reading = row["reading"]; reading.is_object()) io.out << "  " << reading["draw"].get<std::string>();
  if (auto date = row["shortDate"].get<std::string>(); !date.empty()) io.out << "  " << date;
  // One line per record: line breaks of the content become blanks.
  std::string oneLine = content;
  for (char& c : oneLine)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  io.out << "  " << oneLine << '\n';
}

namespace {

int runSearch(Args& args, Io& io) {
  const Command& self = commandNamed("search");
  ViewOptions options;
  if (auto status = takeViewOptions(args, self, io, options)) return *status;
  auto& [dataDir, json, request] = options;
  if (args.rest().empty()) return usageError(io, self, "请给出要搜索的关键字");
  for (const std::string& word : args.rest()) request.query += (request.query.empty() ? "" : " ") + word;

  LiveRecords live;
  if (!readLiveRecords(dataDir, live, io)) return kExitFailed;
  request.mode = "rows";
  request.limit = static_cast<long long>(live.index.size());
  Json view = live.index.view(request);

  // A query of blanks is no query: it finds nothing rather than listing everything.
  if (!view["query"].get<bool>()) view["rows"] = Json::array();
  if (json) {
    Json hits = Json::array();
    for (const Json& row : view["rows"]) hits.push_back({{"id", row["id"]}, {"tier", row["tier"]}});
    io.out << core::toCompactJson(hits) << '\n';
    return kExitOk;
  }
  if (view["rows"].empty()) {
    io.out << "没有相关记录\n";
    return kExitOk;
  }
  int tier = 0;
  for (const Json& row : view["rows"]) {
    int t = row["tier"].get<int>();
    if (t != tier) {
      tier = t;
      io.out << core::search::kTierHeadings[t - 1] << "  " << view["tierCounts"][std::to_string(t)].get<int>()
             << " 条\n";
    }
    printRecordLine(row, live.index.record(row["i"].get<std::size_t>()).content, io);
  }
  return kExitOk;
}

}  // namespace

bool readLiveRecords(const std::optional<std::string>& dataDir, LiveRecords& live, Io& io) {
  DesktopStore store;
  if (!readDesktopStore(dataDir, store, io)) return false;
  live.file = store.file;
  std::vector<core::records::Record> records;
  for (const Json& row : store.document.records) {
    core::records::Record r = core::records::recordFromJson(row);
    if (!r.isDeleted()) records.push_back(std::move(r));
  }
  core::records::sortRecords(records);
  live.index.load(std::move(records));
  return true;
}

bool takeFilters(Args& args, core::search::ViewRequest& request, std::string* problem) {
  bool missing = false;
  if (auto type = args.takeOption("type", &missing)) {
    if (*type == core::vocabulary::kFilterAll) {
      request.type = *type;
    } else if (auto key = core::vocabulary::typeKeyOf(*type)) {
      request.type = std::string(core::vocabulary::lotteryTypeInfo(*key).key);
    } else {
      *problem = "--type 只能是 all、aomen、hk、fc、dlt（或 澳术、香术、福术、体术）";
      return false;
    }
  }
  if (auto role = args.takeOption("role", &missing)) {
    if (*role != core::vocabulary::kFilterAll && !core::vocabulary::numberRoleFromKey(*role)) {
      *problem = "--role 只能是 all、flat、special";
      return false;
    }
    request.role = *role;
  }
  if (missing) {
    *problem = "--type 与 --role 需要一个值";
    return false;
  }
  return true;
}

static const Registration kSearch{{"search", "QUERY… [--type T] [--role R] [--data-dir DIR] [--json]",
                                   "按关键字搜索桌面数据里的记录（只读），按层级分组列出", runSearch}};

}  // namespace veydra::cli
