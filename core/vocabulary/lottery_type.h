// The four lottery types a record's source can name, with their labels, accent
// colours, number limits and how many numbers of a draw are back numbers. The
// table is closed and always offered in this order: aomen, hk, fc, dlt.
//
//   typeKeyOf("澳门") == LotteryType::kAomen;  typeKeyOf("澳") == std::nullopt
//   lotteryTypeInfo(LotteryType::kDlt).label == "体术"; .backCount == 2
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace veydra::core::vocabulary {

enum class LotteryType { kAomen, kHk, kFc, kDlt };

struct NumberLimits {
  int flat = 0;     // highest flat number; the lowest is always 1
  int special = 0;  // highest special number
};

struct LotteryTypeInfo {
  LotteryType type;
  std::string_view key;     // "aomen"
  std::string_view label;   // "澳术"
  std::string_view accent;  // "#c4261b"
  NumberLimits limits;
  int backCount;  // numbers at the end of a written draw that count as special
};

inline constexpr std::array<LotteryTypeInfo, 4> kLotteryTypes = {{
    {LotteryType::kAomen, "aomen", "澳术", "#c4261b", {49, 49}, 1},
    {LotteryType::kHk, "hk", "香术", "#0b7a4b", {49, 49}, 1},
    {LotteryType::kFc, "fc", "福术", "#f5c518", {33, 16}, 1},
    {LotteryType::kDlt, "dlt", "体术", "#2348c9", {35, 12}, 2},
}};

const LotteryTypeInfo& lotteryTypeInfo(LotteryType type);

// The key of the table ("aomen") or one of its aliases (the label "澳术" or the
// place name "澳门"); every other text, including partial words, answers nullopt.
std::optional<LotteryType> typeKeyOf(std::string_view text);

// Only the exact key ("aomen", "hk", "fc", "dlt"), for arguments that name a key.
std::optional<LotteryType> lotteryTypeFromKey(std::string_view key);

}  // namespace veydra::core::vocabulary
