// What marks a record deleted, and the rows a soft delete and the preset
// removal work on. Every reader of stored rows asks here: the interface's
// lists, the CLI's list and search, and doctor's count.
//
// A record is a tombstone when its `deleted_at` holds a text with something
// besides white space. A stored file may hold anything there; null, a missing
// key, a number, a boolean and a blank text leave the record live, as an import
// reads the same member, so that no record is hidden on a value nobody wrote
// as a deletion time.
//
//   marksDeletion("2026-01-02T00:00:00.000Z") == true;  marksDeletion("  ") == false
//   isTombstoneRow(Json::parse(R"({"id":"rec.1","deleted_at":0})")) == false
//   isPresetId("stress.builtin.1") == true
#pragma once

#include <optional>
#include <string_view>

#include "core/common/json.h"

namespace veydra::core::records {

// Ids beginning with this mark generated stress, demonstration and built-in rows.
inline constexpr std::string_view kPresetIdPrefix = "stress.";

// True when the text of `deleted_at` marks a deletion (not blank in the
// interface's sense of white space).
bool marksDeletion(std::string_view deletedAt);
bool marksDeletion(std::u16string_view deletedAt);

// True for an object whose `deleted_at` member marks a deletion. Never throws.
bool isTombstoneRow(const Json& row);

// True for the ids of preset rows.
bool isPresetId(std::string_view id);

// The row a soft delete stores: `row` with `deleted_at` and `updated_at` set to
// `nowIso` (one instant), every other member kept in place. nullopt when `row`
// is not an object or is already a tombstone: then nothing is written.
std::optional<Json> softDeletedRow(const Json& row, std::string_view nowIso);

}  // namespace veydra::core::records
