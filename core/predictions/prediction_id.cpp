/*
 * Builds prediction ids by writing a time and a counter in base 36, joined without separator or
 * padding.
 */
#include "core/predictions/prediction_id.h"

#include <algorithm>

namespace veydra::core::predictions {

std::string base36(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  // The body runs once even for 0, giving "0". Digits come lowest first: 36 yields "01", reversed
  // to "10".
  do {
    out += kDigits[value % 36];
    value /= 36;
  } while (value != 0);
  std::reverse(out.begin(), out.end());
  return out;
}

std::string newPredictionId(std::int64_t nowMs, std::uint64_t counter) {
  return "pred." + base36(nowMs < 0 ? 0 : static_cast<std::uint64_t>(nowMs)) + base36(counter);
}

}  // namespace veydra::core::predictions
