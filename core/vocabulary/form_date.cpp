#include "core/vocabulary/form_date.h"

#include "core/common/time.h"

namespace veydra::core::vocabulary {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kNoonMs = 12 * 3'600'000;
// Date treats the years 0–99 as 1900–1999, so they never name the day written.
constexpr int kFirstYear = 100;

bool isRealDay(int year, int month, int day) {
  if (year < kFirstYear || month < 1 || month > 12 || day < 1) return false;
  return day <= daysInMonth(year, month);
}

}  // namespace

std::optional<std::string> parseFormDate(std::string_view date, std::optional<std::string_view> time) {
  int year, month, day;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !readDigits(date, 0, 4, &year) ||
      !readDigits(date, 5, 2, &month) || !readDigits(date, 8, 2, &day))
    return std::nullopt;
  if (!isRealDay(year, month, day)) return std::nullopt;

  if (!time || time->empty()) return formatIsoTimestamp(daysFromCivil(year, month, day) * kMsPerDay + kNoonMs);

  int hour, minute;
  if (time->size() != 5 || (*time)[2] != ':' || !readDigits(*time, 0, 2, &hour) || !readDigits(*time, 3, 2, &minute) ||
      hour > 23 || minute > 59)
    return std::nullopt;
  std::optional<EpochMs> ms = fromLocal(year, month, day, hour, minute);
  if (!ms) return std::nullopt;
  // A skipped wall time moves forward and may land on the next day.
  CivilTime local = toLocal(*ms);
  if (local.year != year || local.month != month || local.day != day) return std::nullopt;
  return formatIsoTimestamp(*ms);
}

}  // namespace veydra::core::vocabulary
