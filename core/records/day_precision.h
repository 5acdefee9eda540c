// Day-precision times belong at 12:00 UTC of their calendar date; rows written
// at local midnight (or by older builds) are brought there at start-up.
//
//   // on a machine in UTC+8:
//   repairedDayTime(Json::parse(R"({"occurred_at":"2026-05-01T16:00:00.000Z","occurred_precision":"day"})"))
//     == "2026-05-02T12:00:00.000Z"
//   repairedDayTime(... "2026-05-01T12:00:00.250Z" ...) == std::nullopt   (noon already; ms not looked at)
//
// The local calendar date comes from the platform's time zone (TZ natively, the
// browser's zone under WebAssembly).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/json.h"

namespace veydra::core::records {

// The `occurred_at` the row should hold, or nullopt when it is left alone:
// not exactly "day" precision, no or empty time, a time that does not read,
// a time already at 12:00:00 UTC, or a repair that would change nothing.
std::optional<std::string> repairedDayTime(const Json& row);

// The same on the two fields it reads (nullopt where the row holds no text).
std::optional<std::string> repairedDayTime(std::optional<std::string_view> precision,
                                           std::optional<std::string_view> occurredAt);

// The rule over a whole record list packed as for the standard order (see
// record_order.h), with two fields per row: occurred_precision, occurred_at.
// Answers the positions that need a new time, with that time. Throws
// std::invalid_argument when the text is not in the packed form.
std::vector<std::pair<std::size_t, std::string>> dayPrecisionRepairsOfPacked(std::u16string_view packed);

}  // namespace veydra::core::records
