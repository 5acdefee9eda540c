/*
 * Checks a prediction's two number lists against a fixed table of counts and upper bounds per
 * type. The checks run from type to counts, ranges and repeats, and the first failure is returned
 * as a message; nullopt means that all passed.
 */
#include "core/exchange/prediction_check.h"

#include <array>
#include <cmath>
#include <set>

namespace veydra::core::exchange {
namespace {

struct TypeRule {
  std::string_view key;
  std::size_t flatCount, specialCount;
  int flatMax, specialMax;
};

constexpr std::array kRules = {TypeRule{"aomen", 6, 1, 49, 49}, TypeRule{"hk", 6, 1, 49, 49},
                               TypeRule{"fc", 6, 1, 33, 16}, TypeRule{"dlt", 5, 2, 35, 12}};

const TypeRule* ruleOf(std::string_view type) {
  for (const auto& r : kRules)
    if (r.key == type) return &r;
  return nullptr;
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool allIn(const std::vector<double>& numbers, int max) {
  for (double n : numbers)
    if (!std::isfinite(n) || std::floor(n) != n || n < 1 || n > max) return false;
  return true;
}

bool repeats(const std::vector<double>& numbers) {
  return std::set<double>(numbers.begin(), numbers.end()).size() != numbers.size();
}

}  // namespace

bool isPredictionType(std::string_view type) { return ruleOf(type) != nullptr; }

std::optional<std::string> checkPredictionNumbers(std::string_view type, const std::vector<double>& flat,
                                                  const std::vector<double>& special) {
  const TypeRule* rule = ruleOf(type);
  if (!rule) return std::string("未知的类型");
  if (flat.size() != rule->flatCount || special.size() != rule->specialCount)
    return "需要 " + std::to_string(rule->flatCount) + " 个平码和 " + std::to_string(rule->specialCount) + " 个特码";
  if (!allIn(flat, rule->flatMax)) return "平码必须在 01–" + two(rule->flatMax) + " 之间";
  if (!allIn(special, rule->specialMax)) return "特码必须在 01–" + two(rule->specialMax) + " 之间";
  // Repeats are looked for after the range checks because NaN has no place in the ordering of a
  // std::set. Each list is checked by itself, so 5 may stand in both.
  if (repeats(flat)) return std::string("平码不能重复");
  if (repeats(special)) return std::string("特码不能重复");
  return std::nullopt;
}

}  // namespace veydra::core::exchange
