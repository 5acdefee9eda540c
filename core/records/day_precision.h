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

#include "core/common/json.h"

namespace veydra::core {

// The `occurred_at` the row should hold, or nullopt when it is left alone:
// not exactly "day" precision, no or empty time, a time that does not read,
// a time already at 12:00:00 UTC, or a repair that would change nothing.
std::optional<std::string> repairedDayTime(const Json& row);

}  // namespace veydra::core
