/*
 * Reads the compiled-in record asset and expands its short rows into full records. builtinRecords
 * parses the text once through readBuiltinRecordSet, which stops at the first bad row;
 * installedBuiltinRows then passes each row with its place in the list to installedBuiltinRecord.
 * Both times derive from that place, so reordering or inserting rows changes the times of the rows
 * that move.
 */
#include "core/datasets/builtin_records.h"

#include <stdexcept>

#include "core/common/time.h"
#include "core/datasets/source_labels.h"

namespace veydra::core::datasets {
namespace {

constexpr EpochMs kMinute = 60'000;
// 2026-11-10T08:30:00.000Z and 2026-12-05T02:00:00.000Z.
constexpr EpochMs kFirstOccurrence = 1'794'299'400'000;
constexpr EpochMs kFirstCreation = 1'796'436'000'000;

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool readRow(const Json& v, std::size_t k, BuiltinRow* out, std::string* error) {
  std::string where = "row " + std::to_string(k);
  if (!v.is_object()) return fail(error, where + " is not an object");
  // Answers null both for a missing key and for a value that is not text. The pointer looks into
  // `v`, so nothing is copied until the row has passed.
  auto text = [&](const char* key) -> const std::string* {
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
  };
  const std::string* id = text("id");
  const std::string* content = text("content");
  if (!id || !content) return fail(error, where + " needs a text id and content");
  auto shu = v.find("shu");
  if (shu == v.end() || !shu->is_number_integer()) return fail(error, where + " needs an integer shu");
  out->id = *id;
  out->content = *content;
  out->shu = shu->get<int>();
  out->sourceId.reset();
  if (auto s = v.find("source_id"); s != v.end() && !s->is_null()) {
    if (!s->is_string()) return fail(error, where + " has a source_id that is not a text");
    out->sourceId = s->get<std::string>();
  }
  return true;
}

}  // namespace

std::optional<BuiltinRecordSet> readBuiltinRecordSet(std::string_view text, std::string* error) {
  std::string parseError;
  auto doc = parseJson(text, &parseError);
  if (!doc) {
    fail(error, "not JSON: " + parseError);
    return std::nullopt;
  }
  // is_object() comes first because value() throws on anything but an object.
  if (!doc->is_object() || doc->value("format", "") != kBuiltinRecordsFormat || !doc->contains("tag") ||
      !(*doc)["tag"].is_string() || !doc->contains("rows") || !(*doc)["rows"].is_array()) {
    fail(error, "not a built-in records document");
    return std::nullopt;
  }
  BuiltinRecordSet set;
  set.tag = (*doc)["tag"].get<std::string>();
  const Json& rows = (*doc)["rows"];
  set.rows.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!readRow(rows[i], i + 1, &set.rows[i], error)) return std::nullopt;
  return set;
}

const BuiltinRecordSet& builtinRecords() {
  // If the lambda throws, the static stays uninitialised and the next call reads the asset again.
  static const BuiltinRecordSet set = [] {
    std::string error;
    auto read = readBuiltinRecordSet(builtinRecordsText(), &error);
    if (!read) throw std::runtime_error("the built-in records do not read: " + error);
    return std::move(*read);
  }();
  return set;
}

// k starts at 1; 0 would wrap in the unsigned subtraction. Row 3 gives 2026-11-10T09:30Z.
std::string builtinOccurredAt(std::size_t k) {
  return formatIsoTimestamp(kFirstOccurrence + static_cast<EpochMs>(k - 1) * 30 * kMinute);
}

// Creation moves on 1 minute a row but occurrence 30, so the gap shrinks by 29. Row 1189 happened
// on 2026-12-05 at 02:30Z and was written at 21:48Z; from row 1229 on, a row would be written
// before it happened.
std::string builtinCreatedAt(std::size_t k) {
  return formatIsoTimestamp(kFirstCreation + static_cast<EpochMs>(k - 1) * kMinute);
}

records::Record installedBuiltinRecord(const BuiltinRow& row, std::size_t k) {
  records::Record r;
  r.id = row.id;
  r.content = row.content;
  if (row.sourceId) {
    r.source = sourceLabelText(*row.sourceId);
    // Keeps the label's id even when no label text is found for it.
    r.extra.push_back({"source", "source_id", Json(*row.sourceId)});
  }
  r.shu = row.shu;
  r.occurredAt = builtinOccurredAt(k);
  r.occurredPrecision = "day";
  r.createdAt = builtinCreatedAt(k);
  r.updatedAt = r.createdAt;
  return r;
}

Json installedBuiltinRows() {
  const auto& rows = builtinRecords().rows;
  Json out = Json::array();
  // Rows are stored from 0 but their times count from 1, hence i + 1.
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.push_back(records::recordToJson(installedBuiltinRecord(rows[i], i + 1)));
  return out;
}

}  // namespace veydra::core::datasets
