// The JSON forms of the vocabulary's answers, as the interface receives them.
// A reading is written with exactly the keys type, draw, numbers, front, back,
// hitIndex and role, in that order, with null where a field has no value.
//
//   sourceReadingToJson(*parseSource("澳术平码 05", 5)) ==
//     {"type":"澳术","draw":"澳术平码 05","numbers":[5],"front":[5],"back":[],"hitIndex":0,"role":"flat"}
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/common/json.h"
#include "core/vocabulary/hit_display.h"
#include "core/vocabulary/number_index.h"
#include "core/vocabulary/source_reading.h"

namespace veydra::core::vocabulary {

// The key of a type ("aomen") or of a role ("flat"), or null for none.
Json typeKeyToJson(const std::optional<LotteryType>& type);
Json roleKeyToJson(const std::optional<NumberRole>& role);

Json sourceReadingToJson(const SourceReading& reading);
Json sourceReadingToJson(const std::optional<SourceReading>& reading);  // null for none

// Reads a reading back leniently: anything that is not an object is none, and
// mistyped fields take their empty value. Never throws.
std::optional<SourceReading> sourceReadingFromJson(const Json& value);

// {"kind": "miss" | "role" | "position", "role": key or null, "position": k or null}.
Json hitStatusToJson(const HitStatus& status);
// Leniently, as sourceReadingFromJson: a role hit needs a role key and a
// position hit a whole position, else the status is a miss. Never throws.
HitStatus hitStatusFromJson(const Json& value);

// [{"n", "text", "hit", "backStart"}] in order.
Json drawnNumbersToJson(const std::vector<DrawnNumber>& numbers);

// {"places": {"list": {"miss", "missTitle", "role": {"flat", "special"},
// "roleTitle", "position", "positionTitle"}, …}, "backSeparator": "---"}.
Json hitWordingsToJson();

// {type, role, number, sources: [{<sourceKey>, role, position}]} per entry,
// where the source's own member is sourceValue(source.record).
Json numberIndexToJson(const std::vector<NumberIndexEntry>& index, std::string_view sourceKey,
                       const std::function<Json(std::size_t record)>& sourceValue);
// The same with row: rows[source.record] as given, so the caller gets its own rows back.
Json numberIndexToJson(const std::vector<NumberIndexEntry>& index, std::span<const Json> rows);

// The record number of a JSON value: an integer-valued number, else none
// (so that a text "5" never hits, as it would not in the interface).
std::optional<int> shuOfJson(const Json& value);

}  // namespace veydra::core::vocabulary
