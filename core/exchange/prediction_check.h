// The prediction rules import needs: whether a type key is known, and the
// first failing check of a group of numbers. Kept here only until the
// predictions subsystem offers them.
//
//   checkPredictionNumbers("fc", {1,2,3,4,5,6}, {17}) == "特码必须在 01–16 之间"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veydra::core::exchange {

bool isPredictionType(std::string_view type);

// nullopt when the numbers are valid for `type` (which must be known).
std::optional<std::string> checkPredictionNumbers(std::string_view type, const std::vector<double>& flat,
                                                  const std::vector<double>& special);

}  // namespace veydra::core::exchange
