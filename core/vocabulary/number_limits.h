// The numbers a type and role allow: 1 up to the type's NumberLimits value.
// The compose form validates against them and the number index draws its grid
// from them.
//
//   numberRange(LotteryType::kFc, NumberRole::kSpecial) == {1, 2, …, 16}
#pragma once

#include <vector>

#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_role.h"

namespace veydra::core::vocabulary {

// The highest number allowed for that type and role.
int numberLimit(LotteryType type, NumberRole role);

// The integers 1 … numberLimit(type, role), ascending.
std::vector<int> numberRange(LotteryType type, NumberRole role);

}  // namespace veydra::core::vocabulary
