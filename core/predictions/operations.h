// Every change to the two prediction documents, as functions from the
// documents read now to the documents to write. A document left unset in a
// Change is not written (the operation found nothing to change there).
//
//   auto r = addPrediction({}, "dlt", {9, 10, 12, 14, 18}, {11, 12}, "pred.x1", "2026-12-07T06:13:31.030Z");
//   r.ok; r.value->prediction.id == "pred.x1"; r.value->change.predictions->size() == 1
//
//   // Changing the third flat number drops only that number's choice:
//   updatePrediction(list, choices, id, "aomen", {1, 2, 9, 4, 5, 6}, {7})
//     → choices of `id` lose "flat-2", keep "flat-0", "flat-1", "flat-3" …
//
// `predictions` arguments are lists as allPredictions reads them (checked,
// newest first); `choices` as allChoices reads them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.h"
#include "core/predictions/prediction.h"

namespace veydra::core::predictions {

struct Change {
  std::optional<std::vector<Prediction>> predictions;
  std::optional<PredictionChoices> choices;
};

struct Added {
  Prediction prediction;
  Change change;
};

// Fails with the validation message, or "未知的推算类型" for a type that is not
// a key. The new prediction goes first in the written list.
Result<Added> addPrediction(const std::vector<Prediction>& predictions, std::string_view type,
                            const std::vector<double>& flat, const std::vector<double>& special, std::string id,
                            std::string createdAt);

struct Updated {
  std::optional<Prediction> prediction;  // none: no prediction has the id (nothing written)
  Change change;
};

// Fails with the validation message before anything is looked up. Keeps id
// and created_at; prunes the choices of every slot whose number changed (all
// of them when the type changed), and writes the choices whenever the
// prediction had an entry there.
Result<Updated> updatePrediction(const std::vector<Prediction>& predictions, const PredictionChoices& choices,
                                 std::string_view id, std::string_view type, const std::vector<double>& flat,
                                 const std::vector<double>& special);

struct Deleted {
  bool removed = false;
  Change change;
};
Deleted deletePrediction(const std::vector<Prediction>& predictions, const PredictionChoices& choices,
                         std::string_view id);

struct Merged {
  int added = 0;
  int updated = 0;
  int choicesRestored = 0;
  Change change;
};

// Items are taken as valid (import and seeding check them first). In kMerge
// an item updates the prediction with its id in place or is appended; an item
// with `choices` sets (or, when empty, removes) that id's choices. kReplace
// starts both documents empty and always writes both.
Merged mergePredictions(const std::vector<Prediction>& predictions, const PredictionChoices& choices,
                        const std::vector<MergeItem>& items, MergeMode mode);

// The document with the slot set to `recordId`, or the slot removed when it is
// none or empty; an entry left without slots is removed.
PredictionChoices setChoice(const PredictionChoices& choices, std::string_view predictionId, std::string_view slot,
                            std::optional<std::string_view> recordId);

std::vector<PredictionWithChoices> predictionsWithChoices(const std::vector<Prediction>& predictions,
                                                          const PredictionChoices& choices);

}  // namespace veydra::core::predictions
