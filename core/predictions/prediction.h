// A prediction: one group of numbers for one lottery type, and the source
// choices that pick, per number, the record backing it.
//
//   Prediction p{"pred.mxcvjr4m1", "dlt", {9, 10, 12, 14, 18}, {11, 12}, "2026-12-07T06:13:31.030Z"};
//   slotKey(NumberRole::kSpecial, 1) == "special-1"
//   PredictionChoices c; c.set("pred.mxcvjr4m1", Slots{}.set("flat-0", "rec.1"));
//
// Maps keep the order in which keys were first set, as a JavaScript object
// keeps its keys, so documents written here read the same as in the interface.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/vocabulary/number_role.h"

namespace veydra::core::predictions {

struct Prediction {
  std::string id;
  std::string type;  // a key of kTypeRules
  std::vector<int> flat;
  std::vector<int> special;
  std::string created_at;

  bool operator==(const Prediction&) const = default;
};

// Text keys in first-set order. Setting a present key keeps its place;
// a new key goes to the end. Lookups are hashed: documents hold thousands of
// predictions.
template <class Value>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, Value>;

  const Value* find(std::string_view key) const {
    auto it = positions_.find(std::string(key));
    return it == positions_.end() ? nullptr : &entries_[it->second].second;
  }
  OrderedMap& set(std::string_view key, Value value) {
    std::string k(key);
    auto it = positions_.find(k);
    if (it != positions_.end()) {
      entries_[it->second].second = std::move(value);
    } else {
      positions_.emplace(k, entries_.size());
      entries_.emplace_back(std::move(k), std::move(value));
    }
    return *this;
  }
  bool erase(std::string_view key) {
    auto it = positions_.find(std::string(key));
    if (it == positions_.end()) return false;
    std::size_t at = it->second;
    positions_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, pos] : positions_)
      if (pos > at) --pos;
    return true;
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> positions_;
};

// Slot key → record id.
using Slots = OrderedMap<std::string>;
// Prediction id → its slots; an entry never holds an empty Slots.
using PredictionChoices = OrderedMap<Slots>;

// "flat-0" … for flat numbers, "special-0" … for special ones.
std::string slotKey(vocabulary::NumberRole role, std::size_t position);

// A prediction with a copy of its slots, the form export writes.
struct PredictionWithChoices {
  Prediction prediction;
  Slots choices;
};

// One item to merge; `choices` is absent when the item carries no such field.
struct MergeItem {
  Prediction prediction;
  std::optional<Slots> choices;
};

enum class MergeMode { kMerge, kReplace };

}  // namespace veydra::core::predictions
