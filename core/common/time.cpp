#include "core/common/time.h"

#include <cstdio>
#include <ctime>

namespace veydra::core {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool readDigits(std::string_view s, std::size_t pos, std::size_t count, int* out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::int64_t daysFromCivil(int y, int m, int d) {
  // Howard Hinnant's days_from_civil.
  y -= m <= 2;
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilTime civilFromEpochMs(EpochMs ms) {
  std::int64_t days = floorDiv(ms, kMsPerDay);
  std::int64_t rest = ms - days * kMsPerDay;
  std::int64_t z = days + 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  CivilTime t;
  t.day = int(doy - (153 * mp + 2) / 5 + 1);
  t.month = int(mp < 10 ? mp + 3 : mp - 9);
  t.year = int(yoe + era * 400 + (t.month <= 2));
  t.hour = int(rest / 3'600'000);
  t.minute = int(rest / 60'000 % 60);
  t.second = int(rest / 1000 % 60);
  t.millisecond = int(rest % 1000);
  return t;
}

std::string formatIsoTimestamp(EpochMs ms) {
  CivilTime t = civilFromEpochMs(ms);
  char buf[48];
  if (t.year >= 0 && t.year <= 9999) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
  } else {
    std::snprintf(buf, sizeof buf, "%c%06d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year < 0 ? '-' : '+',
                  t.year < 0 ? -t.year : t.year, t.month, t.day, t.hour, t.minute, t.second,
                  t.millisecond);
  }
  return buf;
}

std::optional<EpochMs> parseIsoTimestamp(std::string_view s) {
  int year, month, day;
  if (!readDigits(s, 0, 4, &year) || s.size() < 10 || s[4] != '-' || s[7] != '-' ||
      !readDigits(s, 5, 2, &month) || !readDigits(s, 8, 2, &day))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  std::int64_t dayMs = daysFromCivil(year, month, day) * kMsPerDay;
  if (s.size() == 10) return dayMs;
  if (s[10] != 'T') return std::nullopt;
  int hour, minute, second = 0, millis = 0;
  if (!readDigits(s, 11, 2, &hour) || s.size() < 16 || s[13] != ':' ||
      !readDigits(s, 14, 2, &minute))
    return std::nullopt;
  std::size_t pos = 16;
  if (pos < s.size() && s[pos] == ':') {
    if (!readDigits(s, pos + 1, 2, &second)) return std::nullopt;
    pos += 3;
    if (pos < s.size() && s[pos] == '.') {
      std::size_t start = ++pos;
      int scale = 100;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        millis += (s[pos] - '0') * scale;
        scale /= 10;
        ++pos;
      }
      if (pos == start) return std::nullopt;
    }
  }
  if (hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second || millis)))
    return std::nullopt;
  std::int64_t timeMs = ((hour * 60LL + minute) * 60 + second) * 1000 + millis;
  if (pos == s.size()) {
    // No zone: local time, as JavaScript reads a date-time without offset.
    auto local = fromLocal(year, month, day, hour, minute);
    if (!local) return std::nullopt;
    return *local + second * 1000LL + millis;
  }
  if (s[pos] == 'Z' && pos + 1 == s.size()) return dayMs + timeMs;
  if ((s[pos] == '+' || s[pos] == '-') && s.size() == pos + 6 && s[pos + 3] == ':') {
    int oh, om;
    if (!readDigits(s, pos + 1, 2, &oh) || !readDigits(s, pos + 4, 2, &om) || oh > 23 || om > 59)
      return std::nullopt;
    std::int64_t offset = (oh * 60LL + om) * 60'000 * (s[pos] == '+' ? 1 : -1);
    return dayMs + timeMs - offset;
  }
  return std::nullopt;
}

CivilTime toLocal(EpochMs ms) {
  std::time_t secs = static_cast<std::time_t>(floorDiv(ms, 1000));
  std::tm tm{};
  CivilTime t;
  if (!localtime_r(&secs, &tm)) return civilFromEpochMs(ms);
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.millisecond = int(ms - floorDiv(ms, 1000) * 1000);
  return t;
}

std::optional<EpochMs> fromLocal(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;
  std::time_t secs = std::mktime(&tm);
  if (secs == static_cast<std::time_t>(-1)) {
    // -1 is also the valid instant 1969-12-31T23:59:59Z; tell them apart.
    std::tm check{};
    std::time_t minusOne = -1;
    if (!localtime_r(&minusOne, &check) || check.tm_year != year - 1900 ||
        check.tm_mon != month - 1 || check.tm_mday != day || check.tm_hour != hour ||
        check.tm_min != minute)
      return std::nullopt;
  }
  return static_cast<EpochMs>(secs) * 1000;
}

}  // namespace veydra::core
