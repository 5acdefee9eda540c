/*
 * Decides from the text of `deleted_at` whether a row counts as deleted, and builds the row that a
 * soft delete stores. Both the row test and the soft delete rest on marksDeletion.
 */
#include "core/records/tombstone.h"

#include <string>

#include "core/common/utf.h"

namespace veydra::core::records {

bool marksDeletion(std::string_view deletedAt) {
  // White space can also be multi-byte, such as U+3000, so a non-ASCII byte hands the whole text
  // to trimJs.
  for (unsigned char c : deletedAt) {
    // Timestamps start with a digit: decide on the first ASCII byte without decoding.
    if (c >= 0x80) return !trimJs(deletedAt).empty();
    if (!isJsWhitespace(static_cast<char16_t>(c))) return true;
  }
  return false;
}

bool marksDeletion(std::u16string_view deletedAt) {
  for (char16_t unit : deletedAt)
    if (!isJsWhitespace(unit)) return true;
  return false;
}

bool isTombstoneRow(const Json& row) {
  if (!row.is_object()) return false;
  auto it = row.find("deleted_at");
  // The type test must come before get_ref, which throws on a mismatch.
  return it != row.end() && it->is_string() && marksDeletion(it->get_ref<const std::string&>());
}

bool isPresetId(std::string_view id) { return id.starts_with(kPresetIdPrefix); }

std::optional<Json> softDeletedRow(const Json& row, std::string_view nowIso) {
  if (!row.is_object() || isTombstoneRow(row)) return std::nullopt;
  Json out = row;
  out["deleted_at"] = std::string(nowIso);
  out["updated_at"] = std::string(nowIso);
  return out;
}

}  // namespace veydra::core::records
