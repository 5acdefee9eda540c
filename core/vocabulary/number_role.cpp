/*
 * Finds role rows by exact key or by enum value, which is the array index and so fixes the row
 * order.
 */
#include "core/vocabulary/number_role.h"

namespace veydra::core::vocabulary {

const NumberRoleInfo& numberRoleInfo(NumberRole role) { return kNumberRoles[static_cast<std::size_t>(role)]; }

std::optional<NumberRole> numberRoleFromKey(std::string_view key) {
  for (const auto& info : kNumberRoles)
    if (info.key == key) return info.role;
  return std::nullopt;
}

}  // namespace veydra::core::vocabulary
