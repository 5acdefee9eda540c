// New prediction ids: "pred.", the time in milliseconds in lower-case base 36,
// then the run's counter in base 36. The caller owns the clock and the counter
// (it increments the counter before each use, so a run's first id ends in 1).
//
//   newPredictionId(1765088011030, 1) == "pred.mivbttsm1"
//   newPredictionId(0, 36) == "pred.010"
#pragma once

#include <cstdint>
#include <string>

namespace veydra::core::predictions {

std::string newPredictionId(std::int64_t nowMs, std::uint64_t counter);

// Lower-case base 36 of a non-negative number ("0" for 0; negative times count as 0).
std::string base36(std::uint64_t value);

}  // namespace veydra::core::predictions
