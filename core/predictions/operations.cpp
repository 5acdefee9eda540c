/*
 * Works out in memory what adding, updating, deleting, merging or choosing does to the predictions
 * and their choices; nothing here touches storage. Inputs are left as they are: a function edits a
 * copy and hands it back, most often inside a Change whose unset halves mean nothing to write.
 * Adding and updating go through validate before the doubles become ints, so refused numbers never
 * reach a list. Whoever removes slots also removes the id's entry once no slot is left.
 */
#include "core/predictions/operations.h"

#include <algorithm>

#include "core/predictions/numbers.h"
#include "core/predictions/type_rules.h"

namespace veydra::core::predictions {

using vocabulary::NumberRole;

namespace {

constexpr const char* kUnknownType = "未知的推算类型";

std::optional<std::string> validate(std::string_view type, const std::vector<double>& flat,
                                    const std::vector<double>& special) {
  // The rule supplies the counts and ranges, so an unknown type has to be answered before the
  // numbers can be looked at.
  const TypeRule* rule = findTypeRule(type);
  if (!rule) return std::string(kUnknownType);
  return checkPredictionNumbers(*rule, flat, special);
}

// Only called after validate(), so every entry is a whole number in range.
std::vector<int> integers(const std::vector<double>& numbers) {
  // The cast would cut 5.5 down to 5 without notice, which is why validation has to come first.
  std::vector<int> out;
  out.reserve(numbers.size());
  for (double n : numbers) out.push_back(static_cast<int>(n));
  return out;
}

// Removes the slots of `role` whose number at that position changed.
void pruneRole(Slots& slots, NumberRole role, const std::vector<int>& before, const std::vector<int>& after) {
  // Compares by position, not by membership: {1, 2, 3} becoming {2, 1, 3} erases slots 0 and 1
  // though both numbers remain. The size test keeps after[i] in bounds and treats a vanished
  // position as changed.
  for (std::size_t i = 0; i < before.size(); ++i)
    if (i >= after.size() || before[i] != after[i]) slots.erase(slotKey(role, i));
}

}  // namespace

Result<Added> addPrediction(const std::vector<Prediction>& predictions, std::string_view type,
                            const std::vector<double>& flat, const std::vector<double>& special, std::string id,
                            std::string createdAt) {
  if (auto message = validate(type, flat, special)) return Result<Added>::failure(*message);
  Prediction created{std::move(id), std::string(type), integers(flat), integers(special), std::move(createdAt)};
  std::vector<Prediction> list;
  list.reserve(predictions.size() + 1);
  // Copied here, not moved, because the result below still needs it.
  list.push_back(created);
  list.insert(list.end(), predictions.begin(), predictions.end());
  return Result<Added>::success({std::move(created), {std::move(list), std::nullopt}});
}

Result<Updated> updatePrediction(const std::vector<Prediction>& predictions, const PredictionChoices& choices,
                                 std::string_view id, std::string_view type, const std::vector<double>& flat,
                                 const std::vector<double>& special) {
  if (auto message = validate(type, flat, special)) return Result<Updated>::failure(*message);
  auto it = std::find_if(predictions.begin(), predictions.end(), [&](const Prediction& p) { return p.id == id; });
  // An id that is not found counts as success with an empty Updated, so callers have to look at
  // prediction as well as ok.
  if (it == predictions.end()) return Result<Updated>::success({});

  const Prediction before = *it;
  Prediction after{before.id, std::string(type), integers(flat), integers(special), before.created_at};
  Updated out;
  // The whole list is copied and one element replaced, which keeps the prediction's place; the
  // offset found in predictions holds for the copy too.
  out.change.predictions = predictions;
  (*out.change.predictions)[static_cast<std::size_t>(it - predictions.begin())] = after;

  if (const Slots* slots = choices.find(id)) {
    PredictionChoices next = choices;
    // Candidates are looked up by type, so another type voids every choice even where the numbers
    // stay the same.
    if (before.type != after.type) {
      next.erase(id);
    } else {
      Slots kept = *slots;
      pruneRole(kept, NumberRole::kFlat, before.flat, after.flat);
      pruneRole(kept, NumberRole::kSpecial, before.special, after.special);
      // Pruning may have taken the last slot, and an entry must not hold an empty Slots.
      if (kept.empty()) next.erase(id);
      else next.set(id, std::move(kept));
    }
    out.change.choices = std::move(next);
  }
  out.prediction = std::move(after);
  return Result<Updated>::success(std::move(out));
}

Deleted deletePrediction(const std::vector<Prediction>& predictions, const PredictionChoices& choices,
                         std::string_view id) {
  Deleted out;
  std::vector<Prediction> kept;
  kept.reserve(predictions.size());
  for (const Prediction& p : predictions) {
    // There is no early exit, so if several predictions share the id, all of them go.
    if (p.id == id) out.removed = true;
    else kept.push_back(p);
  }
  if (!out.removed) return out;
  out.change.predictions = std::move(kept);
  if (choices.find(id)) {
    PredictionChoices next = choices;
    next.erase(id);
    out.change.choices = std::move(next);
  }
  return out;
}

Merged mergePredictions(const std::vector<Prediction>& predictions, const PredictionChoices& choices,
                        const std::vector<MergeItem>& items, MergeMode mode) {
  Merged out;
  const bool replace = mode == MergeMode::kReplace;
  // Merging starts from the stored list, where the first of several predictions with one id stays.
  // Replacing starts empty, so stored ids count as added when they come in again.
  OrderedMap<Prediction> byId;
  if (!replace)
    for (const Prediction& p : predictions)
      if (!byId.find(p.id)) byId.set(p.id, p);

  bool anyChoices = false;
  for (const MergeItem& item : items) {
    // The lookup has to precede set. An id that occurs twice among new items counts once as added
    // and once as updated, and the later item takes over the earlier one's place.
    if (byId.find(item.prediction.id)) ++out.updated;
    else ++out.added;
    byId.set(item.prediction.id, item.prediction);
    anyChoices = anyChoices || item.choices.has_value();
  }
  // Merging an empty item list writes nothing, whereas replacing with one writes an empty list.
  if (replace || out.added + out.updated > 0) {
    std::vector<Prediction> list;
    list.reserve(byId.size());
    for (const auto& [id, p] : byId) list.push_back(p);
    out.change.predictions = std::move(list);
  }

  if (replace || anyChoices) {
    // An item without choices leaves its id's stored slots alone when merging, but after a replace
    // that id has none.
    PredictionChoices next = replace ? PredictionChoices{} : choices;
    for (const MergeItem& item : items) {
      if (!item.choices) continue;
      if (item.choices->empty()) {
        next.erase(item.prediction.id);
      } else {
        next.set(item.prediction.id, *item.choices);
        // Counts slots, not predictions: an item with "flat-0" and "special-0" adds 2.
        out.choicesRestored += static_cast<int>(item.choices->size());
      }
    }
    out.change.choices = std::move(next);
  }
  return out;
}

PredictionChoices setChoice(const PredictionChoices& choices, std::string_view predictionId, std::string_view slot,
                            std::optional<std::string_view> recordId) {
  PredictionChoices next = choices;
  Slots slots = choices.find(predictionId) ? *choices.find(predictionId) : Slots{};
  if (recordId && !recordId->empty()) slots.set(slot, std::string(*recordId));
  else slots.erase(slot);
  // Also reached when clearing a slot of an id without an entry; erase then finds nothing and just
  // returns false.
  if (slots.empty()) next.erase(predictionId);
  else next.set(predictionId, std::move(slots));
  return next;
}

std::vector<PredictionWithChoices> predictionsWithChoices(const std::vector<Prediction>& predictions,
                                                          const PredictionChoices& choices) {
  std::vector<PredictionWithChoices> out;
  out.reserve(predictions.size());
  for (const Prediction& p : predictions) {
    const Slots* slots = choices.find(p.id);
    out.push_back({p, slots ? *slots : Slots{}});
  }
  return out;
}

// Positions count from 0. Stored choices are keyed by this text, and pruneRole finds them by
// building it again, so the form must stay the same.
std::string slotKey(NumberRole role, std::size_t position) {
  return (role == NumberRole::kFlat ? "flat-" : "special-") + std::to_string(position);
}

}  // namespace veydra::core::predictions
