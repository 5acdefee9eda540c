// The two roles a number plays in a draw: flat (the front numbers) and special
// (the back numbers), with the labels and hints the screens show.
//
//   numberRoleInfo(NumberRole::kSpecial).label == "特码"; .hint == "后区号码"
//   numberRoleFromKey("flat") == NumberRole::kFlat
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace veydra::core::vocabulary {

enum class NumberRole { kFlat, kSpecial };

struct NumberRoleInfo {
  NumberRole role;
  std::string_view key;    // "flat"
  std::string_view label;  // "平码"
  std::string_view hint;   // "前区号码"
};

inline constexpr std::array<NumberRoleInfo, 2> kNumberRoles = {{
    {NumberRole::kFlat, "flat", "平码", "前区号码"},
    {NumberRole::kSpecial, "special", "特码", "后区号码"},
}};

const NumberRoleInfo& numberRoleInfo(NumberRole role);

// The exact key "flat" or "special"; anything else answers nullopt.
std::optional<NumberRole> numberRoleFromKey(std::string_view key);

}  // namespace veydra::core::vocabulary
