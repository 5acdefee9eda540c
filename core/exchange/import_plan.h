// Reading an export file into an ImportPlan: the rows that can be imported,
// the predictions that can be merged, and every problem with its row, field,
// code and message. Whole-file problems refuse the file; row problems only
// drop the row. Nothing here writes; nothing but `nowIso` stands for the clock.
//
//   ImportPlan p = parseImportText(R"({"format":"kq-almanac-kb","version":1,
//       "records":[{"content":" 两只鸟 ","shu":"7","date":"2026-10-24"}]})", {});
//   p.ok; p.total == 1; p.valid[0].content == "两只鸟"; p.valid[0].shu == 7;
//   p.valid[0].occurredAt == "2026-10-24T12:00:00.000Z"; p.summary == "共 1 条，全部可用。"
//
//   parseImportText("[1]", {}).errors[0].code == "format_not_object"
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/json.h"
#include "core/exchange/import_messages.h"
#include "core/predictions/prediction.h"

namespace veydra::core::exchange {

// The names validation checks rows against; a missing set checks nothing.
struct ImportOptions {
  std::optional<std::set<std::string, std::less<>>> knownSymbols;
  std::optional<std::set<std::string, std::less<>>> knownGuas;
  // The instant a row marked `"deleted": true` without a time is deleted at.
  std::string nowIso;
};

struct ImportIssue {
  std::size_t row = 0;  // 1-based position in `records`; 0 for the whole file
  std::string field;
  IssueLevel level = IssueLevel::kError;
  std::string code;
  std::string message;
  std::optional<Json> value;
};

struct ImportRow {
  std::optional<std::string> id;
  std::string content;
  std::optional<std::string> source;
  int shu = 0;
  std::optional<std::string> occurredAt;
  std::string occurredPrecision = "day";
  std::optional<std::string> derivation;
  std::vector<std::string> tags;
  std::vector<std::string> symbols;
  std::vector<std::string> guas;
  std::optional<std::string> deletedAt;
};

struct ImportPlan {
  bool ok = false;
  std::size_t total = 0;
  std::vector<ImportRow> valid;
  // The accepted entries, with `choices` when the entry had a usable object.
  std::vector<predictions::MergeItem> predictions;
  std::vector<ImportIssue> errors;
  std::vector<ImportIssue> warnings;
  std::string summary;
};

// Parses `text` as JSON.parse would (see core/common/json.h), then validates.
// Never throws; a text that is not JSON is a plan refused with json_syntax.
ImportPlan parseImportText(std::string_view text, const ImportOptions& options);

// Validates an already parsed value.
ImportPlan buildImportPlan(const Json& value, const ImportOptions& options);

struct Occurrence {
  std::string occurredAt;
  std::string occurredPrecision;  // "day" or "minute"
};

// YYYY-MM-DD → 12:00 UTC of that day ("day"); YYYY-MM-DD HH:MM or with a T →
// that local wall time in UTC ("minute"). Anything else, a day or time that
// does not exist, or a local time skipped by an offset change: nullopt.
//
//   parseImportDate(" 2026-10-24 ")->occurredAt == "2026-10-24T12:00:00.000Z"
//   parseImportDate("2026-10-24T00:30:00.000Z") == std::nullopt
std::optional<Occurrence> parseImportDate(std::string_view text);

// Whole file refused: `json_syntax` gives the parser's message.
ImportPlan refusedPlan(MessageId id, const MessageValues& values, std::optional<Json> value,
                       std::vector<ImportIssue> warnings);

}  // namespace veydra::core::exchange
