/*
 * Looks types up in the closed table, by enum value, by exact key or by alias; text that matches
 * nothing answers nullopt.
 */
#include "core/vocabulary/lottery_type.h"

namespace veydra::core::vocabulary {
namespace {

struct Alias {
  std::string_view text;
  LotteryType type;
};

// Repeats the keys and labels of kLotteryTypes, so a changed label must change here too:
// buildNumberIndex maps a reading's label back through this list and skips the record when nothing
// matches.
constexpr Alias kAliases[] = {
    {"aomen", LotteryType::kAomen}, {"澳术", LotteryType::kAomen}, {"澳门", LotteryType::kAomen},
    {"hk", LotteryType::kHk},       {"香术", LotteryType::kHk},    {"香港", LotteryType::kHk},
    {"fc", LotteryType::kFc},       {"福术", LotteryType::kFc},    {"福彩", LotteryType::kFc},
    {"dlt", LotteryType::kDlt},     {"体术", LotteryType::kDlt},   {"大乐透", LotteryType::kDlt},
};

}  // namespace

// The enum value is the array index, so rows must stand in enumerator order.
const LotteryTypeInfo& lotteryTypeInfo(LotteryType type) { return kLotteryTypes[static_cast<std::size_t>(type)]; }

std::optional<LotteryType> typeKeyOf(std::string_view text) {
  for (const auto& alias : kAliases)
    if (alias.text == text) return alias.type;
  return std::nullopt;
}

std::optional<LotteryType> lotteryTypeFromKey(std::string_view key) {
  for (const auto& info : kLotteryTypes)
    if (info.key == key) return info.type;
  return std::nullopt;
}

}  // namespace veydra::core::vocabulary
