/*
 * Checks the form's fields and turns them into the JSON row to store. saveRecordRow runs
 * recordFieldsError before anything else, then starts either from the stored row or from a new
 * one, and lays the given fields over it. Refusals come back as a failed Result carrying the
 * message, and the stored row passed in is never changed.
 */
#include "core/records/record_save.h"

#include "core/common/utf.h"
#include "core/records/record.h"
#include "core/records/validation.h"

namespace veydra::core::records {
namespace {

// A list field the caller gave (not null), read as texts; nullopt otherwise.
std::optional<std::vector<std::string>> givenList(const Json& fields, const char* key) {
  // Absent and null both mean "not given". A value that is not a list reads as an empty one, and
  // elements that are not texts are dropped: ["a", 3] gives {"a"}.
  auto it = fields.find(key);
  if (it == fields.end() || it->is_null()) return std::nullopt;
  std::vector<std::string> out;
  if (it->is_array())
    for (const auto& v : *it)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

}  // namespace

std::string recordFieldsError(const Json& fields) {
  // Content that is missing or not a text is checked as the empty text.
  auto content = fields.is_object() ? textMember(fields, "content") : std::nullopt;
  switch (validateContent(content.value_or(""))) {
    case ContentCheck::kEmpty: return std::string(kMessageContentEmpty);
    case ContentCheck::kTooLong: return std::string(kMessageContentTooLong);
    case ContentCheck::kOk: break;
  }
  const Json shu = fields.contains("shu") ? fields["shu"] : Json(nullptr);
  if (validateShu(shu) != ShuCheck::kOk) return std::string(kMessageShuInvalid);
  return {};
}

Result<Json> saveRecordRow(const Json& fields, const Json* existing, bool editing, std::string_view nowIso,
                           std::string_view newId) {
  if (auto error = recordFieldsError(fields); !error.empty()) return Result<Json>::failure(error);

  Record row;
  if (editing) {
    if (existing == nullptr || !existing->is_object()) return Result<Json>::failure(std::string(kMessageRecordMissing));
    row = recordFromJson(*existing);
    if (row.isDeleted()) return Result<Json>::failure(std::string(kMessageRecordMissing));
    if (fields.contains("source")) row.source = textMember(fields, "source");
    // The form does not edit the derivation; a form that leaves it out must not wipe it.
    if (fields.contains("derivation")) row.derivation = textMember(fields, "derivation");
  } else {
    row.id = newId;
    row.createdAt = nowIso;
    row.source = textMember(fields, "source");
    row.derivation = textMember(fields, "derivation");
  }
  // The cast relies on the check above having dealt with content that is not a text.
  row.content = trimJs(fields["content"].get<std::string>());
  row.shu = fields["shu"];
  row.occurredAt = textMember(fields, "occurred_at");
  // Anything but "minute", a missing value included, is stored as "day".
  row.occurredPrecision = textMember(fields, "occurred_precision") == "minute" ? "minute" : "day";
  if (auto v = givenList(fields, "tag_ids")) row.tagIds = std::move(*v);
  if (auto v = givenList(fields, "symbol_ids")) row.symbolIds = std::move(*v);
  if (auto v = givenList(fields, "gua_ids")) row.guaIds = std::move(*v);
  row.updatedAt = nowIso;
  return Result<Json>::success(recordToJson(row));
}

}  // namespace veydra::core::records
