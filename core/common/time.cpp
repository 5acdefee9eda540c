/*
 * Turns instants into calendar fields and ISO text and back, with integer arithmetic for
 * everything but the local zone's offset. formatIsoTimestamp splits an instant with
 * civilFromEpochMs; parseIsoTimestamp checks the fields, builds the day with daysFromCivil and
 * leaves a text without a zone to fromLocal. Both local conversions rest on localOffsetMs, which
 * has one body per platform, so their answers depend on the zone in force.
 */
#include "core/common/time.h"

#include <cstdio>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace veydra::core {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Rounds towards minus infinity, where C++ division rounds towards zero. floorDiv(-1, kMsPerDay)
// is -1, so the instant -1 ms falls on 1969-12-31 and its remainder stays positive at 86'399'999.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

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

// The month indexes the table unchecked, so parseIsoTimestamp tests its range before calling.
int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::int64_t daysFromCivil(int y, int m, int d) {
  // Howard Hinnant's days_from_civil.
  y -= m <= 2;
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  // Years start in March here, so a leap day comes last and shifts no month. (153·n + 2) / 5 gives
  // the days before the n-th month from March: 0, 31, 61. 1970-01-01 is year 369 of era 4, day
  // 306: 584388 + 135080 - 719468 = 0.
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
  // Takes the leap days out before dividing by 365. On an era's last day this is (146096 - 100 + 4
  // - 1) / 365 = 399; without the last term it would reach 400, a year too many.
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
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
  } else {
    std::snprintf(buf, sizeof buf, "%c%06d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year < 0 ? '-' : '+',
                  t.year < 0 ? -t.year : t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
  }
  return buf;
}

std::optional<EpochMs> parseIsoTimestamp(std::string_view s) {
  int year, month, day;
  // The size is tested before s[4] and s[7] are read, as || stops at the first failure.
  if (!readDigits(s, 0, 4, &year) || s.size() < 10 || s[4] != '-' || s[7] != '-' || !readDigits(s, 5, 2, &month) ||
      !readDigits(s, 8, 2, &day))
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
  std::int64_t dayMs = daysFromCivil(year, month, day) * kMsPerDay;
  if (s.size() == 10) return dayMs;
  if (s[10] != 'T') return std::nullopt;
  int hour, minute, second = 0, millis = 0;
  if (!readDigits(s, 11, 2, &hour) || s.size() < 16 || s[13] != ':' || !readDigits(s, 14, 2, &minute))
    return std::nullopt;
  std::size_t pos = 16;
  if (pos < s.size() && s[pos] == ':') {
    if (!readDigits(s, pos + 1, 2, &second)) return std::nullopt;
    pos += 3;
    if (pos < s.size() && s[pos] == '.') {
      std::size_t start = ++pos;
      int scale = 100;
      // Digits past the third are consumed but add nothing, as scale falls 100, 10, 1, 0: ".5"
      // gives 500 and ".1239" gives 123.
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        millis += (s[pos] - '0') * scale;
        scale /= 10;
        ++pos;
      }
      if (pos == start) return std::nullopt;
    }
  }
  // Hour 24 passes only as exact midnight and then names the start of the next day.
  if (hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second || millis))) return std::nullopt;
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
    if (!readDigits(s, pos + 1, 2, &oh) || !readDigits(s, pos + 4, 2, &om) || oh > 23 || om > 59) return std::nullopt;
    // A zone ahead of UTC is subtracted: 12:00+08:00 becomes 04:00Z.
    std::int64_t offset = (oh * 60LL + om) * 60'000 * (s[pos] == '+' ? 1 : -1);
    return dayMs + timeMs - offset;
  }
  return std::nullopt;
}

namespace {

// Instants JavaScript's Date can hold; beyond them local time has no answer.
constexpr EpochMs kMaxDateMs = 8'640'000'000'000'000;

// How far local time is ahead of UTC at the instant `ms`. Computed without
// time_t under Emscripten, whose time_t has 32 bits and would wrap after 2038;
// there the browser's Date answers, which also keeps the interface's zone.
#ifdef __EMSCRIPTEN__
EM_JS(double, veydraLocalOffsetMs, (double ms), {
  var d = new Date(ms);
  if (isNaN(d.getTime())) return 0;
  var u = new Date(0);
  u.setUTCFullYear(d.getFullYear(), d.getMonth(), d.getDate());
  u.setUTCHours(d.getHours(), d.getMinutes(), d.getSeconds(), d.getMilliseconds());
  return u.getTime() - ms;
});
std::int64_t localOffsetMs(EpochMs ms) {
  return static_cast<std::int64_t>(veydraLocalOffsetMs(static_cast<double>(ms)));
}
#else
std::int64_t localOffsetMs(EpochMs ms) {
  // Floored so that -1 ms is looked up in second -1, not 0. A failed lookup counts as UTC.
  std::time_t secs = static_cast<std::time_t>(floorDiv(ms, 1000));
  std::tm tm{};
  if (!localtime_r(&secs, &tm)) return 0;
  return static_cast<std::int64_t>(tm.tm_gmtoff) * 1000;
}
#endif

}  // namespace

CivilTime toLocal(EpochMs ms) { return civilFromEpochMs(ms + localOffsetMs(ms)); }

std::optional<EpochMs> fromLocal(int year, int month, int day, int hour, int minute) {
  // Fields out of range carry over, as Date's constructor lets them.
  std::int64_t y = year + floorDiv(month - 1, 12);
  // Month 0 becomes December of the year before, month 13 January of the year after.
  int m = static_cast<int>(month - 1 - floorDiv(month - 1, 12) * 12) + 1;
  if (y < -400000 || y > 400000) return std::nullopt;
  EpochMs wall = daysFromCivil(static_cast<int>(y), m, 1) * kMsPerDay + (day - 1LL) * kMsPerDay +
                 (hour * 60LL + minute) * 60'000;
  // A wall time next to a change of offset is read with the offset in force
  // before the change, both where it repeats and where it is skipped: the rule
  // JavaScript's Date follows, so both builds name the same instant.
  std::int64_t before = localOffsetMs(wall - kMsPerDay);
  std::int64_t after = localOffsetMs(wall + kMsPerDay);
  EpochMs result = wall - before;
  // In New York on 2026-03-08 `before` is -5 h and `after` -4 h. Noon first gives 17:00Z, where -4
  // h already holds, and 16:00Z agrees with `after`, so it wins. The skipped 02:30 gives 07:30Z;
  // the other candidate, 06:30Z, still has -5 h, so 07:30Z stays.
  if (localOffsetMs(result) != before && localOffsetMs(wall - after) == after) result = wall - after;
  if (result < -kMaxDateMs || result > kMaxDateMs) return std::nullopt;
  return result;
}

}  // namespace veydra::core
