/*
 * Derives the allowed numbers from the type table, so a limit changed there moves both the bound
 * and the list; kFc gives 33 flat and 16 special.
 */
#include "core/vocabulary/number_limits.h"

namespace veydra::core::vocabulary {

int numberLimit(LotteryType type, NumberRole role) {
  const NumberLimits& limits = lotteryTypeInfo(type).limits;
  return role == NumberRole::kFlat ? limits.flat : limits.special;
}

std::vector<int> numberRange(LotteryType type, NumberRole role) {
  std::vector<int> out;
  const int limit = numberLimit(type, role);
  out.reserve(static_cast<std::size_t>(limit));
  for (int n = 1; n <= limit; ++n) out.push_back(n);
  return out;
}

}  // namespace veydra::core::vocabulary
