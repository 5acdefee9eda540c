/*
 * Numbers the source labels and looks them up by id. One pass over the type rules fills the list
 * and, beside it, an index from id to position, so both lookups read the same data. The table is
 * const after that pass, so returned references and pointers stay valid until the program ends.
 */
#include "core/datasets/source_labels.h"

#include <cstdio>
#include <unordered_map>

#include "core/predictions/type_rules.h"
#include "core/vocabulary/source_reading.h"

namespace veydra::core::datasets {
namespace {

struct Table {
  std::vector<SourceLabel> labels;
  std::unordered_map<std::string, std::size_t> byId;
};

const Table& table() {
  static const Table built = [] {
    Table t;
    auto add = [&t](const predictions::TypeRule& rule, vocabulary::NumberRole role, int number) {
      char id[32];
      // Ids count from one and positions from zero, and both are taken before push_back: src.001
      // maps to position 0. Reordering the type rules or changing a maximum shifts the ids that
      // follow.
      std::snprintf(id, sizeof id, "src.%03zu", t.labels.size() + 1);
      t.byId.emplace(id, t.labels.size());
      t.labels.push_back({id, rule.type, role, number, vocabulary::composeSource(rule.type, role, number)});
    };
    for (const auto& rule : predictions::kTypeRules) {
      for (int n = 1; n <= rule.flatMax; ++n) add(rule, vocabulary::NumberRole::kFlat, n);
      for (int n = 1; n <= rule.specialMax; ++n) add(rule, vocabulary::NumberRole::kSpecial, n);
    }
    return t;
  }();
  return built;
}

}  // namespace

const std::vector<SourceLabel>& sourceLabels() { return table().labels; }

const SourceLabel* findSourceLabel(std::string_view id) {
  const Table& t = table();
  auto it = t.byId.find(std::string(id));
  return it == t.byId.end() ? nullptr : &t.labels[it->second];
}

std::optional<std::string> sourceLabelText(std::string_view id) {
  const SourceLabel* label = findSourceLabel(id);
  return label ? std::optional<std::string>(label->text) : std::nullopt;
}

}  // namespace veydra::core::datasets
