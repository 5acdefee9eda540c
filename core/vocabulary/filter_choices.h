// The choices of the type and role filters: `all` first, then the vocabulary
// in its order. A filter set to `all` lets every record through.
//
//   kTypeFilterChoices[0].key == "all"; kTypeFilterChoices[1].label == "澳术"
//   kRoleFilterChoices[0].hint == "平码和特码"; kRoleFilterChoices[2].key == "special"
#pragma once

#include <array>
#include <string_view>

#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_role.h"

namespace veydra::core::vocabulary {

struct TypeFilterChoice {
  std::string_view key;
  std::string_view label;
};

struct RoleFilterChoice {
  std::string_view key;
  std::string_view label;
  std::string_view hint;
};

inline constexpr std::string_view kFilterAll = "all";

inline constexpr std::array<TypeFilterChoice, kLotteryTypes.size() + 1> kTypeFilterChoices = [] {
  std::array<TypeFilterChoice, kLotteryTypes.size() + 1> out{};
  out[0] = {kFilterAll, "全部"};
  for (std::size_t i = 0; i < kLotteryTypes.size(); ++i) out[i + 1] = {kLotteryTypes[i].key, kLotteryTypes[i].label};
  return out;
}();

inline constexpr std::array<RoleFilterChoice, kNumberRoles.size() + 1> kRoleFilterChoices = [] {
  std::array<RoleFilterChoice, kNumberRoles.size() + 1> out{};
  out[0] = {kFilterAll, "全部", "平码和特码"};
  for (std::size_t i = 0; i < kNumberRoles.size(); ++i)
    out[i + 1] = {kNumberRoles[i].key, kNumberRoles[i].label, kNumberRoles[i].hint};
  return out;
}();

}  // namespace veydra::core::vocabulary
