// veydra-cli search: the record search of the list screen over the live records
// of the desktop data folder. It only reads.
#include "cli/commands/search.h"

#include "cli/commands/desktop_store.h"

#include <array>
#include <cstring>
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

// Answers a keyword search in fixed steps. The shared options are taken out of the arguments
// first, so the words left over are the query; then the data folder is read, its undeleted rows go
// into the index, and the hits are gathered in a buffer as tiers with headings or as one JSON
// array. Usage errors are answered before the folder is touched, and a read failure has already
// printed its own message when the search gives up. The option, line and buffer helpers keep no
// state between calls, so other commands can share them.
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

// The draw and the date bring their own separator and vanish with it when absent, so the number of
// columns varies from row to row.
void appendRecordLine(const core::search::RecordIndex& index, std::size_t i, std::string& out) {
  const core::records::Record& r = index.record(i);
  out += "  ";
  out += core::search::numberText(r);
  out += "  ";
  out += r.id;
  if (const auto& reading = index.reading(i)) {
    out += "  ";
    out += reading->draw;
  }
  if (auto date = core::vocabulary::formatShortDate(r); !date.empty()) {
    out += "  ";
    out += date;
  }
  out += "  ";
  // One line per record: line breaks of the content become blanks.
  const std::size_t start = out.size();
  out += r.content;
  const auto holds = [&](char c) { return std::memchr(r.content.data(), c, r.content.size()) != nullptr; };
  // Looking for a break first spares ordinary rows the byte loop. Replacement keeps the length, so
  // "a\r\nb" ends up with two blanks, and it starts at `start` so that the columns before the
  // content stay as they are.
  if (holds('\n') || holds('\r') || holds('\t'))
    for (std::size_t k = start; k < out.size(); ++k)
      if (out[k] == '\n' || out[k] == '\r' || out[k] == '\t') out[k] = ' ';
  out += '\n';
}

// A flush comes only after a complete row, so the buffer overshoots kPiece by part of the last
// row; the extra 4096 bytes take that up without a reallocation.
Printout::Printout(Io& io) : io_(io) { text.reserve(kPiece + 4096); }

void Printout::finish() {
  io_.out.write(text.data(), static_cast<std::streamsize>(text.size()));
  text.clear();
}

void appendJsonText(std::string_view text, std::string& out) {
  // Ids are plain ASCII; anything else goes through the JSON writer's escaping.
  bool plain = true;
  // Bytes of 0x80 and above fail one of the two range tests whether char is signed (negative, so
  // below 0x20) or unsigned (above 0x7e).
  for (char c : text)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') plain = false;
  if (!plain) {
    out += core::toCompactJson(Json(std::string(text)));
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

namespace {

int runSearch(Args& args, Io& io) {
  const Command& self = commandNamed("search");
  ViewOptions options;
  if (auto status = takeViewOptions(args, self, io, options)) return *status;
  // The names bind by position to the members of ViewOptions and refer to them, so reordering that
  // struct changes their meaning here.
  auto& [dataDir, json, request] = options;
  if (args.rest().empty()) return usageError(io, self, "请给出要搜索的关键字");
  for (const std::string& word : args.rest()) request.query += (request.query.empty() ? "" : " ") + word;

  LiveRecords live;
  if (!readLiveRecords(dataDir, live, io)) return kExitFailed;
  // A query of blanks is no query: it finds nothing rather than listing everything.
  const std::vector<core::search::SearchHit> hits = live.index.hits(request);
  Printout print(io);
  // This reference survives every flush, because finish() empties the string and does not replace
  // it.
  std::string& out = print.text;
  if (json) {
    out += '[';
    bool first = true;
    for (const auto& hit : hits) {
      // The comma goes before each object but the first, so no hits at all still gives a valid
      // "[]".
      out += first ? "{\"id\":" : ",{\"id\":";
      first = false;
      appendJsonText(live.index.record(hit.index).id, out);
      out += ",\"tier\":";
      out += std::to_string(hit.tier);
      out += '}';
      print.rowDone();
    }
    out += "]\n";
  } else if (hits.empty()) {
    out += "没有相关记录\n";
  } else {
    // A tier is used directly as an index, so it must stay within 0 to 4; slot 0 has no heading,
    // since headings are looked up at tier - 1. The counting needs its own pass because a heading
    // with its count is printed before its rows.
    std::array<int, 5> perTier{};
    for (const auto& hit : hits) ++perTier[static_cast<std::size_t>(hit.tier)];
    int tier = 0;
    for (const auto& hit : hits) {
      // A heading appears whenever the tier changes, so the hits must arrive grouped by tier;
      // starting from 0 makes the first hit print one.
      if (hit.tier != tier) {
        tier = hit.tier;
        out += core::search::kTierHeadings[tier - 1];
        out += "  " + std::to_string(perTier[static_cast<std::size_t>(tier)]) + " 条\n";
      }
      appendRecordLine(live.index, hit.index, out);
      print.rowDone();
    }
  }
  // Printout has no destructor that writes, so without this call the rows since the last full
  // piece would be lost.
  print.finish();
  return kExitOk;
}

}  // namespace

bool readLiveRecords(const std::optional<std::string>& dataDir, LiveRecords& live, Io& io) {
  DesktopRecords read;
  if (!readDesktopRecords(dataDir, read, io)) return false;
  live.file = read.file;
  // In place: the live rows keep their file order and are not moved.
  std::erase_if(read.records, [](const core::records::Record& r) { return r.isDeleted(); });
  // The index lists them in the standard order itself.
  live.index.load(std::move(read.records));
  return true;
}

// `missing` is looked at after both options, so an unknown value is reported ahead of an absent
// one. On false the request may already hold a new type.
bool takeFilters(Args& args, core::search::ViewRequest& request, std::string* problem) {
  bool missing = false;
  if (auto type = args.takeOption("type", &missing)) {
    if (*type == core::vocabulary::kFilterAll) {
      request.type = *type;
    } else if (auto key = core::vocabulary::typeKeyOf(*type)) {
      // Stores the key and not the typed word, so a label or alias filters exactly like the key
      // itself.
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

// The name must match the one runSearch passes to commandNamed.
static const Registration kSearch{{"search", "QUERY… [--type T] [--role R] [--data-dir DIR] [--json]",
                                   "按关键字搜索桌面数据里的记录（只读），按层级分组列出", runSearch}};

}  // namespace veydra::cli
