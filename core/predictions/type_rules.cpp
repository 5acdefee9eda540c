/*
 * Finds a row of kTypeRules by scanning for its key or its type.
 */
#include "core/predictions/type_rules.h"

namespace veydra::core::predictions {

using vocabulary::LotteryType;

const TypeRule* findTypeRule(std::string_view key) {
  for (const TypeRule& rule : kTypeRules)
    if (rule.key == key) return &rule;
  return nullptr;
}

const TypeRule& typeRuleOf(LotteryType type) {
  for (const TypeRule& rule : kTypeRules)
    if (rule.type == type) return rule;
  // A reference cannot report a miss, so an unmatched type gets the first row.
  return kTypeRules[0];
}

}  // namespace veydra::core::predictions
