/*
 * Converts journal rows between JSON and the Record and Tag structs. Reading takes each known key
 * on its own, falls back to an empty value where the type is wrong, and stores unknown keys with
 * the known key they followed. Writing walks the same key table, so the two directions must agree
 * on it: a key in the table is never kept as an extra.
 */
#include "core/records/record.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "core/records/tombstone.h"

namespace veydra::core::records {
namespace {

template <std::size_t N>
bool isKnown(const char* const (&keys)[N], const std::string& key) {
  return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

std::string textOr(const Json& row, const char* key) { return textMember(row, key).value_or(""); }

// A missing or non-array member gives an empty list, and elements that are not text are skipped:
// ["a", 3, "b"] reads as {"a", "b"}.
std::vector<std::string> textList(const Json& row, const char* key) {
  std::vector<std::string> out;
  auto it = row.find(key);
  if (it == row.end() || !it->is_array()) return out;
  for (const auto& v : *it)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// Relies on the row's iteration order. For keys id, source_id, content, the extra source_id gets
// after = "id"; several unknown keys in a row share one anchor and keep their order.
template <std::size_t N>
std::vector<ExtraField> extrasOf(const Json& row, const char* const (&keys)[N]) {
  std::vector<ExtraField> out;
  std::string lastKnown;
  for (auto it = row.begin(); it != row.end(); ++it) {
    if (isKnown(keys, it.key())) {
      lastKnown = it.key();
    } else {
      out.push_back({lastKnown, it.key(), it.value()});
    }
  }
  return out;
}

// An extra is added only while its key is absent, so it can't replace a value already written.
template <std::size_t N>
Json writeWithExtras(const char* const (&keys)[N], const std::vector<ExtraField>& extra, const auto& valueOf) {
  Json out = Json::object();
  auto putExtrasAfter = [&](const std::string& after) {
    for (const auto& e : extra)
      if (e.after == after && !out.contains(e.key)) out[e.key] = e.value;
  };
  // Extras that stood before the first known key carry an empty anchor and must go out before the
  // loop.
  putExtrasAfter("");
  for (const char* key : keys) {
    out[key] = valueOf(std::string_view(key));
    putExtrasAfter(key);
  }
  // An extra that named a key we no longer write still belongs to the row.
  for (const auto& e : extra)
    if (!out.contains(e.key)) out[e.key] = e.value;
  return out;
}

template <class Row>
std::vector<Row> listFromJson(const Json& rows, std::string_view what, Row (*read)(const Json&)) {
  if (!rows.is_array()) throw std::invalid_argument(std::string(what) + " must be a list");
  std::vector<Row> out;
  out.reserve(rows.size());
  // Each element yields one row, even a non-object, so positions in the result match those in the
  // input.
  for (const Json& row : rows) out.push_back(read(row));
  return out;
}

}  // namespace

std::optional<int> Record::shuInteger() const {
  if (shu.is_number_integer()) {
    auto v = shu.get<std::int64_t>();
    if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    return std::nullopt;
  }
  if (shu.is_number_float()) {
    double d = shu.get<double>();
    // 7.0 gives 7 and 7.5 gives none. The 2e9 bound lies inside the int range, which keeps the
    // cast defined.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2e9) return static_cast<int>(d);
  }
  return std::nullopt;
}

// A deleted_at text alone is not enough; marksDeletion decides whether it counts.
bool Record::isDeleted() const { return deletedAt && marksDeletion(*deletedAt); }

Record recordFromJson(const Json& row) {
  Record r;
  if (!row.is_object()) return r;
  r.id = textOr(row, "id");
  r.content = textOr(row, "content");
  r.source = textMember(row, "source");
  // Copied unchecked, so a stored null or 5.5 is written back as it was; only an absent key leaves
  // the default 0.
  if (auto it = row.find("shu"); it != row.end()) r.shu = *it;
  r.occurredAt = textMember(row, "occurred_at");
  // Any value other than "minute", including a missing one, becomes "day".
  r.occurredPrecision = textOr(row, "occurred_precision") == "minute" ? "minute" : "day";
  r.derivation = textMember(row, "derivation");
  r.tagIds = textList(row, "tag_ids");
  r.symbolIds = textList(row, "symbol_ids");
  r.guaIds = textList(row, "gua_ids");
  r.createdAt = textOr(row, "created_at");
  r.updatedAt = textOr(row, "updated_at");
  r.deletedAt = textMember(row, "deleted_at");
  r.extra = extrasOf(row, kRecordKeys);
  return r;
}

std::vector<Record> recordsFromJson(const Json& rows) { return listFromJson(rows, "records", recordFromJson); }

Json recordToJson(const Record& r) {
  return writeWithExtras(kRecordKeys, r.extra, [&](std::string_view key) -> Json {
    if (key == "id") return r.id;
    if (key == "content") return r.content;
    if (key == "source") return valueOrNull(r.source);
    if (key == "shu") return r.shu;
    if (key == "occurred_at") return valueOrNull(r.occurredAt);
    if (key == "occurred_precision") return r.occurredPrecision;
    if (key == "derivation") return valueOrNull(r.derivation);
    if (key == "tag_ids") return r.tagIds;
    if (key == "symbol_ids") return r.symbolIds;
    if (key == "gua_ids") return r.guaIds;
    if (key == "created_at") return r.createdAt;
    if (key == "updated_at") return r.updatedAt;
    // Reached for deleted_at only. A key added to kRecordKeys needs its own branch above, or it
    // would be written with the deletion time.
    return valueOrNull(r.deletedAt);
  });
}

Tag tagFromJson(const Json& row) {
  Tag t;
  if (!row.is_object()) return t;
  t.id = textOr(row, "id");
  t.name = textOr(row, "name");
  t.createdAt = textOr(row, "created_at");
  t.extra = extrasOf(row, kTagKeys);
  return t;
}

std::vector<Tag> tagsFromJson(const Json& rows) { return listFromJson(rows, "tags", tagFromJson); }

Json tagToJson(const Tag& t) {
  return writeWithExtras(kTagKeys, t.extra, [&](std::string_view key) -> Json {
    if (key == "id") return t.id;
    if (key == "name") return t.name;
    // As a known key, color is not collected as an extra, so a stored value is dropped on reading
    // and null is written.
    if (key == "color") return nullptr;
    return t.createdAt;
  });
}

}  // namespace veydra::core::records
