// The numbers of a prediction: which groups a type accepts, and how they are
// written on screen.
//
//   checkPredictionNumbers(*findTypeRule("fc"), {1, 2, 3, 4, 5, 6}, {17}) == "特码必须在 01–16 之间"
//   checkPredictionNumbers(*findTypeRule("dlt"), {9, 10, 12, 14, 18}, {11, 12}) == std::nullopt
//   numbersLine({…, {2, 3, 4, 5, 6, 10}, {12}, …}) == "02 03 04 05 06 10 --- 12"
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/predictions/prediction.h"
#include "core/predictions/type_rules.h"

namespace veydra::core::predictions {

// None when the numbers fit the rule, else the message of the first failing
// test: the two counts, then the flat range, the special range, repeated flat
// numbers, repeated special numbers. Entries are taken as any number (a stored
// 5.5 fails its range test).
std::optional<std::string> checkPredictionNumbers(const TypeRule& rule, const std::vector<double>& flat,
                                                  const std::vector<double>& special);

struct FormattedNumbers {
  std::vector<std::string> flat;  // two digits each, in stored order
  std::vector<std::string> special;
};
FormattedNumbers formatPredictionNumbers(const Prediction& prediction);

// The flat numbers, " --- ", the special numbers, each two digits, blank-separated.
std::string numbersLine(const Prediction& prediction);

// "YYYY-MM-DD HH:mm" in local time; "—" for an unreadable timestamp.
std::string fullTime(std::string_view timestamp);
// The full time without the year and its dash when the year is that of
// `nowMs` (local); the full time otherwise.
std::string shortTime(std::string_view timestamp, std::int64_t nowMs);

}  // namespace veydra::core::predictions
