// veydra-cli export and import: the export document of the desktop data
// folder, and an export file applied to it by merge or replace through the
// storage library (the program's atomic save and backup). Import refuses while
// another process holds the data folder. Predictions live in the window's web
// storage, which neither command can reach; both say so on stderr.
#include <openssl/rand.h>

#include <chrono>
#include <map>

#include "cli/command.h"
#include "cli/commands/desktop_store.h"
#include "cli/commands/exchange_files.h"
#include "core/exchange/exchange_json.h"
#include "core/knowledge/knowledge_base.h"
#include "core/records/ids.h"
#include "core/records/store_document.h"
#include "core/records/tag_names.h"
#include "storage/data_folder_lock.h"
#include "storage/store_service.h"

namespace veydra::cli {
namespace {

using core::Json;
namespace ex = core::exchange;
namespace fs = std::filesystem;

int runExport(Args& args, Io& io);
int runImport(Args& args, Io& io);

const Registration kExport{{"export", "[--data-dir DIR] [-o FILE]",
                            "把桌面数据文件里的全部记录（含已删除的）写成导出文件（JSON），不带推算", runExport}};
const Registration kImport{{"import", "FILE --mode merge|replace [--data-dir DIR] [--dry-run]",
                            "把导出文件合并或全量覆盖进桌面数据文件；程序运行时拒绝写入", runImport}};

constexpr std::string_view kExportNoPredictions =
    "说明：推算存在程序窗口的网页存储里，不在数据文件中，这份导出只有记录和标签名；要连推算一起导出，请在程序里导出。";

// Supplies the id generators with randomness from OpenSSL. RAND_bytes returns 1 on success, which
// secureBytes passes on as true.
class SystemRandom : public core::records::RandomSource {
 public:
  bool secureBytes(std::array<std::uint8_t, 16>& out) override { return RAND_bytes(out.data(), 16) == 1; }
  std::uint32_t uniform(std::uint32_t bound) override {
    std::uint32_t v = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v);
    return v % bound;
  }
};

// Milliseconds since the Unix epoch, the clock value given to the id generators.
core::EpochMs nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Maps tag id to name; if an id occurs twice, the later row wins. The transparent comparator lets
// exportText look up a string_view without building a string.
std::map<std::string, std::string, std::less<>> tagNamesOf(const Json& tags) {
  std::map<std::string, std::string, std::less<>> names;
  for (const Json& row : tags) {
    core::records::Tag t = core::records::tagFromJson(row);
    names[t.id] = t.name;
  }
  return names;
}

// Converts every row, tombstones included, and builds the export document stamped with `at`. A tag
// id that has no name in the store is exported as the id itself. The error handler puts a
// replacement character in place of invalid UTF-8, where the default handler would throw and abort
// the export.
std::string exportText(const core::records::StoreDocument& store, const std::string& at) {
  std::vector<core::records::Record> records;
  records.reserve(store.records.size());
  for (const Json& row : store.records) records.push_back(core::records::recordFromJson(row));
  auto names = tagNamesOf(store.tags);
  const core::knowledge::KnowledgeLookups& kb = core::knowledge::knowledgeLookups();
  // The lambdas hold `names` and `kb` by reference, so the adapters must not outlive this call.
  ex::ExportNames adapters{[&](std::string_view id) {
                             auto it = names.find(id);
                             return it == names.end() ? std::string(id) : it->second;
                           },
                           [&](std::string_view id) { return kb.symbolName(id); },
                           [&](std::string_view id) { return kb.guaName(id); }};
  auto document = ex::buildExportDocument(records, at, std::string("v") + VEYDRA_VERSION, adapters, {});
  // Two-space indentation, as the program saves its exports.
  return ex::exportDocumentToJson(document).dump(2, ' ', false, Json::error_handler_t::replace);
}

int runExport(Args& args, Io& io) {
  const Command& self = commandNamed("export");
  bool missing = false;
  auto dataDir = args.takeOption("data-dir", &missing);
  if (missing) return usageError(io, self, "--data-dir 需要一个文件夹");
  // `missing` can be shared between the options because each check returns at once when it is set.
  auto output = args.takeOption("o", &missing);
  if (missing) return usageError(io, self, "-o 需要一个文件名");
  if (auto unknown = args.unknownOption()) return usageError(io, self, "不认识的选项：" + *unknown);
  if (!args.rest().empty()) return usageError(io, self, "export 不接受其它参数");

  DesktopStore store;
  if (!readDesktopStore(dataDir, store, io)) return kExitFailed;
  std::string text = exportText(store.document, nowIso());
  // Goes to stderr, like the final count, so stdout carries nothing but the JSON and can be piped.
  io.err << kExportNoPredictions << '\n';
  if (!output) {
    io.out << text << '\n';
    return kExitOk;
  }
  storage::StoreService files;
  // The path is made absolute first, so a relative -o is resolved against the current directory.
  auto written = files.writeTextFile(fs::absolute(*output), text);
  if (!written.ok) {
    io.err << "veydra-cli: " << written.error << '\n';
    return kExitFailed;
  }
  io.err << "已导出 " << store.document.records.size() << " 条记录到 " << *output << '\n';
  return kExitOk;
}

// putMany and replaceAll of the program's desktop store, on the document's rows.
void writeRecords(core::records::StoreDocument& store, const ex::MergePlan& plan) {
  // With the array emptied, the index below is empty too, so planned records are appended rather
  // than matched against old rows.
  if (plan.mode == ex::ImportMode::kReplace) store.records = Json::array();
  // Position of each id in the array. emplace keeps the first row when an id is repeated, and rows
  // without a text id are not indexed, so a merge leaves them as they were.
  std::map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < store.records.size(); ++i) {
    const Json& row = store.records[i];
    if (row.is_object() && row.contains("id") && row["id"].is_string()) at.emplace(row["id"].get<std::string>(), i);
  }
  for (const auto* list : {&plan.insert, &plan.update})
    for (const core::records::Record& r : *list) {
      // The candidate position is the current size, which is where push_back will put a new row.
      // With rows a, b, c, a record d is entered at 3 and appended, while a record b finds 1 and
      // overwrites that row. A later record with the same id replaces the earlier one instead of
      // adding a second row.
      auto [it, added] = at.try_emplace(r.id, store.records.size());
      if (added) store.records.push_back(core::records::recordToJson(r));
      else store.records[it->second] = core::records::recordToJson(r);
    }
}

// Plans everything in memory first and writes once at the end. The order is: check the arguments,
// parse the file, lock the folder, read the store, plan tags, plan records, save. Each failure
// returns before saveStore, and a dry run follows the same path except for the lock and the save.
int runImport(Args& args, Io& io) {
  const Command& self = commandNamed("import");
  bool missing = false;
  auto dataDir = args.takeOption("data-dir", &missing);
  if (missing) return usageError(io, self, "--data-dir 需要一个文件夹");
  auto modeText = args.takeOption("mode", &missing);
  // There is no default mode, so a replace has to be asked for by name.
  if (missing || !modeText) return usageError(io, self, "需要 --mode merge 或 --mode replace");
  auto mode = ex::modeNamed(*modeText);
  if (!mode) return usageError(io, self, "--mode 只能是 merge 或 replace");
  bool dryRun = args.takeFlag("dry-run");
  if (auto unknown = args.unknownOption()) return usageError(io, self, "不认识的选项：" + *unknown);
  if (args.rest().size() != 1) return usageError(io, self, "需要一个导出文件 FILE");

  auto text = readImportFile(args.rest()[0]);
  if (!text.ok) {
    io.err << "veydra-cli: " << text.error << '\n';
    return kExitFailed;
  }
  ex::ImportOptions options = builtInImportOptions();
  ex::ImportPlan plan = ex::parseImportText(*text.value, options);
  io.out << plan.summary << '\n';
  for (const auto* list : {&plan.errors, &plan.warnings})
    for (const auto& issue : *list)
      io.out << (issue.row ? "第 " + std::to_string(issue.row) + " 条：" : std::string("整个文件：")) << issue.message
             << '\n';
  // A file holding only predictions passes this test; it goes on to the notice that they were not
  // imported.
  if (plan.valid.empty() && plan.predictions.empty()) {
    io.err << "veydra-cli: 文件里没有可以导入的记录\n";
    return kExitFailed;
  }

  // The folder is taken before it is read, so nothing can change it between
  // reading and saving.
  std::optional<storage::DataFolderLock> lock;
  // A dry run takes no lock because it writes nothing, so what it reports may be outdated by the
  // time of a real import.
  if (!dryRun) {
    auto folder = dataDir ? core::Result<fs::path>::success(fs::path(*dataDir)) : storage::appDataDirectory();
    if (!folder.ok) {
      io.err << "veydra-cli: " << folder.error << '\n';
      return kExitFailed;
    }
    auto taken = storage::DataFolderLock::acquire(*folder.value, "veydra-cli import");
    if (!taken.ok) {
      io.err << "veydra-cli: 没有写入：" << taken.error << '\n';
      return kExitFailed;
    }
    // Moved into the function-level optional so that the lock lives until runImport returns, after
    // the save. A lock local to this block would be released before the store is read.
    lock.emplace(std::move(*taken.value));
  }
  DesktopStore store;
  if (!readDesktopStore(dataDir, store, io)) return kExitFailed;
  if (store.file == storage::kBackupFileName) {
    // Saving now would replace the unusable store.json, which may hold the newest edits.
    io.err << "veydra-cli: 没有写入：store.json 现在不能用（程序会改用备份），请先用 veydra-cli doctor "
              "查看，处理好再导入\n";
    return kExitFailed;
  }

  // The instant used for validation is reused for new tags, the merge plan and the store's own
  // timestamp, so one import carries one time.
  const std::string now = options.nowIso;
  SystemRandom random;
  const std::vector<std::string> names = ex::importTagNames(plan.valid);
  std::vector<std::string> newTagIds;
  // One id is drawn per imported name before it is known which names the store already has, so
  // some may go unused.
  for (std::size_t i = 0; i < names.size(); ++i) newTagIds.push_back(core::records::newTagId(random, nowMs()));
  core::records::TagPlan tags = core::records::planTagsByName(core::records::tagsFromJson(store.document.tags), names,
                                                              now, newTagIds);
  std::map<std::string, std::string, std::less<>> tagIds(tags.ids.begin(), tags.ids.end());
  // Tags must be planned first: this step turns the tag names in the rows into the ids found or
  // created above.
  auto incoming = ex::resolveImportRows(plan.valid, tagIds, core::knowledge::knowledgeLookups());
  std::vector<core::records::Record> existing;
  for (const Json& row : store.document.records) existing.push_back(core::records::recordFromJson(row));
  // Computes the inserts and updates without touching the store; the callback supplies an id
  // whenever the plan asks for a new one.
  ex::MergePlan writes = ex::planImportWrites(existing, incoming, *mode, now,
                                              [&] { return core::records::newRecordId(random, nowMs()); });

  io.out << writes.summary << '\n';
  if (!tags.created.empty()) io.out << "新建标签 " << tags.created.size() << " 个。\n";
  if (!plan.predictions.empty() || *mode == ex::ImportMode::kReplace)
    io.err << "说明：推算存在程序窗口的网页存储里，命令行改不了；文件里的 " << plan.predictions.size()
           << " 组推算没有导入" << (*mode == ex::ImportMode::kReplace ? "，程序里原有的推算和来源选择也没有清空" : "")
           << "。要处理推算，请在程序里导入这份文件。\n";
  if (dryRun) {
    io.out << "试运行：没有写入任何文件。\n";
    return kExitOk;
  }
  // A replace counts as a change even with nothing to insert, since it clears the existing rows. A
  // merge that finds nothing new and creates no tag returns below without rewriting the file.
  bool recordsChange = *mode == ex::ImportMode::kReplace || !writes.insert.empty() || !writes.update.empty();
  if (!recordsChange && tags.created.empty()) return kExitOk;
  for (const auto& t : tags.created) store.document.tags.push_back(core::records::tagToJson(t));
  writeRecords(store.document, writes);
  store.document.updatedAt = now;
  // `lock` is set here because the dry run has already returned. Taking the folder from the lock
  // makes the save go to the folder that is held.
  storage::StoreService service(fs::path(lock->folder()));
  auto saved = service.saveStore(core::records::writeStoreDocument(store.document));
  if (!saved.ok) {
    io.err << "veydra-cli: " << saved.error << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace
}  // namespace veydra::cli
