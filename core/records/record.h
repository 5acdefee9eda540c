// The two kinds of row the journal keeps, and their JSON form.
//
// A Record is one observation; a Tag a label attached to records. Rows are
// written with their fields in a fixed order; keys the program does not know
// (the built-in rows carry `source_id`) are kept where they stood.
//
//   Record r = recordFromJson(Json::parse(R"({"id":"rec.1","content":"两只鸟","shu":7})"));
//   r.shu == 7; r.occurredPrecision == "day"; recordToJson(r)["source"].is_null()
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/common/json.h"

namespace veydra::core::records {

// A key outside the known fields, remembered with the known key it followed
// ("" when it came first) so that writing puts it back in the same place.
struct ExtraField {
  std::string after;
  std::string key;
  Json value;
};

struct Record {
  std::string id;
  std::string content;
  std::optional<std::string> source;
  // The stored value as read; rows are not checked one by one, so a stored row
  // may hold something that is not a whole number here.
  Json shu = 0;
  std::optional<std::string> occurredAt;
  std::string occurredPrecision = "day";
  std::optional<std::string> derivation;
  std::vector<std::string> tagIds;
  std::vector<std::string> symbolIds;
  std::vector<std::string> guaIds;
  std::string createdAt;
  std::string updatedAt;
  std::optional<std::string> deletedAt;
  std::vector<ExtraField> extra;

  // A tombstone: `deleted_at` holds a deletion time (see tombstone.h).
  bool isDeleted() const;
  // The number as an integer, or nullopt when the stored value is not one.
  std::optional<int> shuInteger() const;
};

struct Tag {
  std::string id;
  std::string name;
  std::string createdAt;
  std::vector<ExtraField> extra;
};

// The known keys in their written order.
inline constexpr const char* kRecordKeys[] = {
    "id",      "content",    "source",  "shu",        "occurred_at", "occurred_precision", "derivation",
    "tag_ids", "symbol_ids", "gua_ids", "created_at", "updated_at",  "deleted_at"};
inline constexpr const char* kTagKeys[] = {"id", "name", "color", "created_at"};

// Reads a stored row leniently: a missing or mistyped field takes its empty
// value (a text field "", a nullable field null, a list field []), so that any
// row of any file can be shown and ordered. Never throws.
Record recordFromJson(const Json& row);
Tag tagFromJson(const Json& row);
// Each row of a list as recordFromJson reads it; throws std::invalid_argument
// when `rows` is not a list.
std::vector<Record> recordsFromJson(const Json& rows);
std::vector<Tag> tagsFromJson(const Json& rows);  // the same for tags

// Writes the row with the known keys in order and the unknown ones in place.
Json recordToJson(const Record& record);
Json tagToJson(const Tag& tag);

}  // namespace veydra::core::records
