/*
 * Tests number groups against a type's rule and turns predictions and timestamps into display
 * text. The test works on doubles, so a fraction still shows as one and can be refused; the
 * formatting works on the ints of a Prediction and does not test them again. Both time functions
 * share one parse and local conversion, and a timestamp that cannot be parsed ends as kNoTime
 * instead of an error.
 */
#include "core/predictions/numbers.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "core/common/time.h"
#include "core/vocabulary/display_formats.h"

namespace veydra::core::predictions {

using vocabulary::kNoTime;
using vocabulary::pad2;

namespace {

// Refuses NaN, infinities, fractions and anything below 1. With max 16, 1 and 16 pass, while 0,
// 5.5 and 17 fail.
bool inRange(double n, int max) { return std::isfinite(n) && n == std::floor(n) && n >= 1 && n <= max; }

bool allInRange(const std::vector<double>& numbers, int max) {
  for (double n : numbers)
    if (!inRange(n, max)) return false;
  return true;
}

// Exact comparison of doubles is enough because checkPredictionNumbers runs the range tests first,
// so only whole numbers get here; a NaN would upset the ordering of the set.
bool hasRepeat(const std::vector<double>& numbers) {
  std::set<double> seen;
  for (double n : numbers)
    if (!seen.insert(n).second) return true;
  return false;
}

std::vector<std::string> twoDigits(const std::vector<int>& numbers) {
  std::vector<std::string> out;
  out.reserve(numbers.size());
  for (int n : numbers) out.push_back(pad2(n));
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    // Testing out instead of an index works because no part from pad2 is empty.
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

}  // namespace

std::optional<std::string> checkPredictionNumbers(const TypeRule& rule, const std::vector<double>& flat,
                                                  const std::vector<double>& special) {
  if (flat.size() != static_cast<std::size_t>(rule.flatCount) ||
      special.size() != static_cast<std::size_t>(rule.specialCount))
    return "需要 " + std::to_string(rule.flatCount) + " 个平码和 " + std::to_string(rule.specialCount) + " 个特码";
  if (!allInRange(flat, rule.flatMax)) return "平码必须在 01–" + pad2(rule.flatMax) + " 之间";
  if (!allInRange(special, rule.specialMax)) return "特码必须在 01–" + pad2(rule.specialMax) + " 之间";
  // Each group is tested alone, so one number may stand in both the flat and the special group.
  if (hasRepeat(flat)) return std::string("平码不能重复");
  if (hasRepeat(special)) return std::string("特码不能重复");
  return std::nullopt;
}

FormattedNumbers formatPredictionNumbers(const Prediction& prediction) {
  return {twoDigits(prediction.flat), twoDigits(prediction.special)};
}

std::string numbersLine(const Prediction& prediction) {
  FormattedNumbers f = formatPredictionNumbers(prediction);
  return joined(f.flat) + " --- " + joined(f.special);
}

namespace {

std::optional<CivilTime> localTimeOf(std::string_view timestamp) {
  auto ms = parseIsoTimestamp(timestamp);
  if (!ms) return std::nullopt;
  return toLocal(*ms);
}

std::string monthDayClock(const CivilTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
  return buf;
}

std::string withYear(const CivilTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-", t.year);
  return buf + monthDayClock(t);
}

}  // namespace

std::string fullTime(std::string_view timestamp) {
  auto t = localTimeOf(timestamp);
  return t ? withYear(*t) : std::string(kNoTime);
}

std::string shortTime(std::string_view timestamp, std::int64_t nowMs) {
  auto t = localTimeOf(timestamp);
  if (!t) return std::string(kNoTime);
  // Both years are local: 23:30 UTC on 31 December already counts as the next year one hour east
  // of UTC.
  return t->year == toLocal(nowMs).year ? monthDayClock(*t) : withYear(*t);
}

}  // namespace veydra::core::predictions
