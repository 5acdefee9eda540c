// The two stored documents and the JSON forms of predictions. Reading is the
// read check: a document that is absent, not JSON or of the wrong shape reads
// as empty, elements that fail are skipped silently, and nothing throws.
//
//   readPredictions(R"([{"id":"a","type":"hk","flat":[1,2,3,4,5,6],"special":[7],
//                       "created_at":"2026-12-07T06:13:31.030Z","choices":{}}])")
//     == {Prediction{"a", "hk", {1,…,6}, {7}, "2026-12-07T06:13:31.030Z"}}   (choices dropped)
//   readChoices(R"({"a":{"flat-0":"rec.1","flat-1":""},"b":[]})") == {"a": {"flat-0": "rec.1"}}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.h"
#include "core/predictions/candidates.h"
#include "core/predictions/prediction.h"

namespace veydra::core::predictions {

// The stored keys, before the deployment suffix.
inline constexpr std::string_view kPredictionsKey = "kq-almanac.predictions.v1";
inline constexpr std::string_view kChoicesKey = "kq-almanac.prediction-choices.v1";

// Elements that are objects with a text id, a known type, number lists that
// the type accepts and a created_at that reads as a date-time, reduced to the
// five fields; the first of several with one id wins; newest first by
// created_at as text, equal texts in stored order.
std::vector<Prediction> readPredictions(std::optional<std::string_view> stored);
std::vector<Prediction> checkedPredictions(const Json& document);

// Entries whose value is an object, keeping their non-empty text slots;
// entries left without slots are dropped. Slot keys are not checked.
PredictionChoices readChoices(std::optional<std::string_view> stored);
PredictionChoices checkedChoices(const Json& document);

Json predictionToJson(const Prediction& prediction);
Json slotsToJson(const Slots& slots);
Json choicesToJson(const PredictionChoices& choices);
Json predictionWithChoicesToJson(const PredictionWithChoices& item);

// Compact texts as they are stored.
std::string writePredictions(const std::vector<Prediction>& predictions);
std::string writeChoices(const PredictionChoices& choices);

// The five fields of an object taken as valid; a member of the wrong type
// throws std::invalid_argument.
Prediction predictionFromJson(const Json& item);

// A merge item: the five fields (taken as valid; a member of the wrong type
// throws std::invalid_argument) and `choices` when the object has that member.
MergeItem mergeItemFromJson(const Json& item);

// The candidates of every slot of `prediction`, as the detail view takes them:
// [{slot, role, number, records: [{i, time}]}], `i` a position in the index's
// records and `time` the full time of its occurred_at (null without one).
Json slotCandidatesJson(const CandidateIndex& index, const Prediction& prediction);

// Numbers of an argument list; throws std::invalid_argument for a non-number.
std::vector<double> numberList(const Json& list, const char* name);

}  // namespace veydra::core::predictions
