/*
 * Turns stored record times into the texts shown on screen and the values the form starts with.
 * Day precision takes the date straight from the stored characters, since a shift to local time
 * could move it to a neighbouring day. Other precisions go through localTimeOf, which parses the
 * timestamp and converts it to the process's zone, and then through the small date and clock
 * builders. A failed parse ends in each function's own placeholder.
 */
#include "core/vocabulary/display_formats.h"

#include <cstdio>

#include "core/common/time.h"
#include "core/common/utf.h"

namespace veydra::core::vocabulary {

using records::Record;

namespace {

// The first `count` UTF-16 units of a stored text, as the interface slices it.
std::string firstUnits(std::string_view text, std::size_t count) { return toUtf8(toUtf16Prefix(text, count)); }

std::optional<CivilTime> localTimeOf(std::string_view timestamp) {
  std::optional<EpochMs> ms = parseIsoTimestamp(timestamp);
  if (!ms) return std::nullopt;
  return toLocal(*ms);
}

std::string monthDay(int month, int day) { return std::to_string(month) + "月" + std::to_string(day) + "日"; }

std::string clock(const CivilTime& t) { return pad2(t.hour) + ":" + pad2(t.minute); }

std::string isoDate(const CivilTime& t) {
  // Three ints of at most 11 characters, two dashes and the terminator need 36 bytes, so 40 holds
  // any values.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

// Writes `out` only on success; callers must not read it after false.
bool twoDigitsAt(std::string_view text, std::size_t pos, int* out) {
  if (pos + 2 > text.size()) return false;
  char a = text[pos], b = text[pos + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  *out = (a - '0') * 10 + (b - '0');
  return true;
}

bool isDay(std::string_view precision) { return precision == "day"; }

}  // namespace

// A minus sign counts as a character, so -5 stays "-5".
std::string pad2(long long n) {
  std::string digits = std::to_string(n);
  return digits.size() < 2 ? "0" + digits : digits;
}

std::string formatShortDate(const Record& record) {
  if (!record.occurredAt) return "";
  const std::string& at = *record.occurredAt;
  if (isDay(record.occurredPrecision)) {
    // The calendar date the user chose, whatever the zone is now.
    int month, day;
    // In "2026-12-06T12:00:00.000Z" the month starts at offset 5 and the day at 8, giving 12 and
    // 6. The early return also keeps an unset month or day from being used.
    if (!twoDigitsAt(at, 5, &month) || !twoDigitsAt(at, 8, &day)) return "";
    return monthDay(month, day);
  }
  auto local = localTimeOf(at);
  if (!local) return "";
  return monthDay(local->month, local->day) + " " + clock(*local);
}

std::string formatFullDate(const Record& record) {
  if (!record.occurredAt) return std::string(kNoTimeRecorded);
  if (isDay(record.occurredPrecision)) return firstUnits(*record.occurredAt, 10) + " · 记到日";
  auto local = localTimeOf(*record.occurredAt);
  if (!local) return std::string(kNoTimeRecorded);
  return isoDate(*local) + " " + clock(*local);
}

std::string formatMonthDay(std::string_view timestamp) {
  auto local = localTimeOf(timestamp);
  if (!local) return std::string(kNoTime);
  return monthDay(local->month, local->day);
}

std::string formatEntered(std::string_view timestamp) {
  auto local = localTimeOf(timestamp);
  return "录入于 " + (local ? isoDate(*local) + " " + clock(*local) : std::string(kNoTime));
}

FormDateParts splitForForm(std::string_view timestamp, std::string_view precision) {
  if (isDay(precision)) return {firstUnits(timestamp, 10), "00:00"};
  auto local = localTimeOf(timestamp);
  if (!local) return {};
  return {isoDate(*local), clock(*local)};
}

}  // namespace veydra::core::vocabulary
