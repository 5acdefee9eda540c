// What a prediction of each lottery type holds: how many flat and special
// numbers, and the highest number of each role (the lowest is always 1). The
// table is closed and ordered as every type selector and filter lists it.
//
//   findTypeRule("dlt")->flatCount == 5; findTypeRule("dlt")->specialMax == 12
//   findTypeRule("澳术") == nullptr   (keys only)
#pragma once

#include <array>
#include <string_view>

#include "core/vocabulary/lottery_type.h"

namespace veydra::core::predictions {

struct TypeRule {
  vocabulary::LotteryType type;
  std::string_view key;    // "aomen"
  std::string_view label;  // "澳术"
  int flatCount;
  int specialCount;
  int flatMax;
  int specialMax;
};

inline constexpr std::array<TypeRule, 4> kTypeRules = {{
    {vocabulary::LotteryType::kAomen, "aomen", "澳术", 6, 1, 49, 49},
    {vocabulary::LotteryType::kHk, "hk", "香术", 6, 1, 49, 49},
    {vocabulary::LotteryType::kFc, "fc", "福术", 6, 1, 33, 16},
    {vocabulary::LotteryType::kDlt, "dlt", "体术", 5, 2, 35, 12},
}};

// The rule of an exact type key, or nullptr for any other text.
const TypeRule* findTypeRule(std::string_view key);

const TypeRule& typeRuleOf(vocabulary::LotteryType type);

}  // namespace veydra::core::predictions
