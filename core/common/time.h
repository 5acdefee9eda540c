// Instants and their texts. The core has no clock: "now" arrives as milliseconds
// since 1970 from the caller. Local time goes through the C library, which follows
// TZ natively and the browser's time zone under Emscripten.
//
//   formatIsoTimestamp(0) == "1970-01-01T00:00:00.000Z"
//   parseIsoTimestamp("2026-12-06T12:00:00.000Z") == 1765022400000
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veydra::core {

using EpochMs = std::int64_t;

struct CivilTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// ISO 8601 UTC text with milliseconds and Z, as Date.prototype.toISOString
// writes it (years outside 0..9999 as a signed six-digit year).
std::string formatIsoTimestamp(EpochMs ms);

// Reads the ISO forms a stored timestamp can take: a date (UTC), or a date and
// time with optional seconds and fraction and an optional Z or ±HH:MM (no zone
// means local time, as in JavaScript). Anything else answers nullopt.
std::optional<EpochMs> parseIsoTimestamp(std::string_view text);

// Reads `count` ASCII digits at `pos` into `*out`; false when any is missing or
// not a digit.
bool readDigits(std::string_view text, std::size_t pos, std::size_t count, int* out);

// Days in a month (1..12) of a proleptic Gregorian year.
int daysInMonth(int year, int month);

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(int year, int month, int day);
CivilTime civilFromEpochMs(EpochMs ms);  // in UTC

// The local calendar fields of an instant, and the instant of local fields
// (nullopt beyond the range of JavaScript's Date). A wall time that a change of
// offset repeats or skips is read with the offset before the change, as Date
// reads it: 2026-03-08 02:30 in America/New_York is 07:30Z. Natively the zone
// is TZ as of the last tzset(); under Emscripten it is the JS Date's zone.
CivilTime toLocal(EpochMs ms);
std::optional<EpochMs> fromLocal(int year, int month, int day, int hour, int minute);

}  // namespace veydra::core
