// The record form's date and time fields turned into a stored timestamp.
// Without a time the date means a calendar day, stored as 12:00 UTC of it;
// with a time it is the local wall time of the process's time zone.
//
//   parseFormDate("2026-12-06", std::nullopt) == "2026-12-06T12:00:00.000Z"
//   parseFormDate("2026-12-06", "20:30") == "2026-12-06T12:30:00.000Z"  (Asia/Shanghai)
//   parseFormDate("2026-02-30", std::nullopt) == std::nullopt
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veydra::core::vocabulary {

// The ISO UTC timestamp, or nullopt when the date is not YYYY-MM-DD, names no
// real day, lies in the years 0000–0099, or the time is not a real HH:MM of
// that local day (a time an offset change skips moves forward and still counts
// when it stays on the same day). An empty time counts as no time.
std::optional<std::string> parseFormDate(std::string_view date, std::optional<std::string_view> time);

}  // namespace veydra::core::vocabulary
