// The prediction rules by name, for the interface's prediction store and the
// fixture tables. Operations that change documents take the stored texts
// (`stored`, `storedChoices`: text or null) and answer, under `writes`, the
// texts to store (null: leave that key alone).
#include <stdexcept>

#include "core/api/api.h"
#include "core/common/time.h"
#include "core/predictions/candidates.h"
#include "core/predictions/numbers.h"
#include "core/predictions/operations.h"
#include "core/predictions/prediction_id.h"
#include "core/predictions/predictions_json.h"
#include "core/predictions/type_rules.h"
#include "core/vocabulary/number_role.h"

namespace veydra::core::predictions {

using records::Record;
using records::recordFromJson;
using vocabulary::lotteryTypeFromKey;
using vocabulary::numberRoleFromKey;

namespace {

std::optional<std::string> storedArg(const Json& a, const char* name) { return optionalTextArg(a, name); }

std::vector<Prediction> storedPredictions(const Json& a) {
  auto text = storedArg(a, "stored");
  // A missing text is handed on as none, so it is readPredictions that decides what no document
  // means. The view points into text, which lives until the call is over.
  return readPredictions(text ? std::optional<std::string_view>(*text) : std::nullopt);
}

PredictionChoices storedChoices(const Json& a) {
  auto text = storedArg(a, "storedChoices");
  return readChoices(text ? std::optional<std::string_view>(*text) : std::nullopt);
}

// For handlers where the type must be known: an unknown one throws. addPrediction and
// updatePrediction pass the text on instead and answer with an error message.
const TypeRule& ruleArg(const Json& a) {
  std::string key = textArg(a, "type");
  const TypeRule* rule = findTypeRule(key);
  if (!rule) throw ApiArgumentError("unknown prediction type " + key);
  return *rule;
}

std::vector<double> numbersArg(const Json& a, const char* name) {
  try {
    // numberList reports a malformed list as std::invalid_argument; it is rethrown so that callers
    // meet the same error type as for other bad arguments. The entries stay doubles, which lets
    // 5.5 reach the range test and get its message.
    return numberList(requireArg(a, name), name);
  } catch (const std::invalid_argument& e) {
    throw ApiArgumentError(e.what());
  }
}

Json listJson(const std::vector<Prediction>& list) {
  Json out = Json::array();
  for (const Prediction& p : list) out.push_back(predictionToJson(p));
  return out;
}

// An unset document becomes null, which is not the same as an empty one: deleting the last
// prediction still yields a text to store.
Json writesJson(const Change& change) {
  return Json{{"predictions", change.predictions ? Json(writePredictions(*change.predictions)) : Json(nullptr)},
              {"choices", change.choices ? Json(writeChoices(*change.choices)) : Json(nullptr)}};
}

// The answer when numbers or type are refused, which is a normal outcome for the user to read. It
// carries no writes, and malformed arguments throw instead.
Json failure(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }

MergeMode modeArg(const Json& a) {
  auto mode = optionalTextArg(a, "mode");
  // Replacing discards what is stored, so it has to be asked for by its exact word; no mode means
  // merge, and other text throws.
  if (!mode || *mode == "merge") return MergeMode::kMerge;
  if (*mode == "replace") return MergeMode::kReplace;
  throw ApiArgumentError("mode must be merge or replace");
}

}  // namespace

// Enters one handler per name. A handler reads its arguments, calls the matching rule function and
// turns the result into JSON. The lambdas capture nothing, so what one call changed reaches the
// next only through the texts the caller stores and passes in again.
void registerApi(ApiTable& t) {
  t["predictionTypeRules"] = [](const Json&) {
    Json out = Json::array();
    for (const TypeRule& r : kTypeRules)
      out.push_back({{"key", r.key},
                     {"label", r.label},
                     {"flatCount", r.flatCount},
                     {"specialCount", r.specialCount},
                     {"flatMax", r.flatMax},
                     {"specialMax", r.specialMax}});
    return out;
  };
  t["predictionKeys"] = [](const Json&) { return Json{{"predictions", kPredictionsKey}, {"choices", kChoicesKey}}; };
  // {type, flat, special} → null when valid, else the message
  t["checkPredictionNumbers"] = [](const Json& a) {
    // A null answer means the numbers fit. An unknown type never comes back as a message here,
    // because ruleArg throws first.
    auto message = checkPredictionNumbers(ruleArg(a), numbersArg(a, "flat"), numbersArg(a, "special"));
    return message ? Json(*message) : Json(nullptr);
  };
  t["formatPredictionNumbers"] = [](const Json& a) {
    FormattedNumbers f = formatPredictionNumbers(predictionFromJson(requireArg(a, "prediction")));
    return Json{{"flat", f.flat}, {"special", f.special}};
  };
  t["predictionNumbersLine"] = [](const Json& a) {
    return Json(numbersLine(predictionFromJson(requireArg(a, "prediction"))));
  };
  // {timestamp, now (ms)} → {full, short}
  t["predictionTimes"] = [](const Json& a) {
    std::string timestamp = textArg(a, "timestamp");
    // now only decides whether short leaves out the year; full does not depend on it.
    return Json{{"full", fullTime(timestamp)}, {"short", shortTime(timestamp, integerArg(a, "now"))}};
  };
  t["newPredictionId"] = [](const Json& a) {
    long long counter = integerArg(a, "counter");
    // Has to precede the cast, which would turn -1 into 18446744073709551615 and put that into the
    // id.
    if (counter < 0) throw ApiArgumentError("counter must not be negative");
    return Json(newPredictionId(integerArg(a, "now"), static_cast<std::uint64_t>(counter)));
  };
  // Goes through the same reader as the operations that change documents, so the list shown is the
  // list they work on.
  t["allPredictions"] = [](const Json& a) { return listJson(storedPredictions(a)); };
  t["allChoices"] = [](const Json& a) { return choicesToJson(storedChoices(a)); };
  t["predictionsWithChoices"] = [](const Json& a) {
    Json out = Json::array();
    // The items hold copies of predictions and slots, so the loop does not depend on the two
    // documents read for the call.
    for (const auto& item : predictionsWithChoices(storedPredictions(a), storedChoices(a)))
      out.push_back(predictionWithChoicesToJson(item));
    return out;
  };
  // {stored, type, flat, special, now, counter, createdAt?}: the id from now and
  // counter, created_at from createdAt or else from now.
  t["addPrediction"] = [](const Json& a) {
    long long now = integerArg(a, "now");
    long long counter = integerArg(a, "counter");
    // The same guard as in newPredictionId, needed again because the id is built here directly.
    if (counter < 0) throw ApiArgumentError("counter must not be negative");
    auto createdAt = optionalTextArg(a, "createdAt");
    auto r = addPrediction(storedPredictions(a), textArg(a, "type"), numbersArg(a, "flat"), numbersArg(a, "special"),
                           newPredictionId(now, static_cast<std::uint64_t>(counter)),
                           createdAt ? *createdAt : formatIsoTimestamp(now));
    // Refused numbers leave here, before r.value is read.
    if (!r.ok) return failure(r.error);
    return Json{
        {"ok", true}, {"prediction", predictionToJson(r.value->prediction)}, {"writes", writesJson(r.value->change)}};
  };
  t["updatePrediction"] = [](const Json& a) {
    auto r = updatePrediction(storedPredictions(a), storedChoices(a), textArg(a, "id"), textArg(a, "type"),
                              numbersArg(a, "flat"), numbersArg(a, "special"));
    if (!r.ok) return failure(r.error);
    const Updated& u = *r.value;
    // An id that is not in the list also answers ok true, with prediction null and both writes
    // null; the interface can tell it only by the null prediction.
    return Json{{"ok", true},
                {"prediction", u.prediction ? predictionToJson(*u.prediction) : Json(nullptr)},
                {"writes", writesJson(u.change)}};
  };
  t["deletePrediction"] = [](const Json& a) {
    Deleted d = deletePrediction(storedPredictions(a), storedChoices(a), textArg(a, "id"));
    // When removed is false both writes are null, so storing them changes nothing.
    return Json{{"removed", d.removed}, {"writes", writesJson(d.change)}};
  };
  // {stored, storedChoices, items, mode: "merge" (default) | "replace"}
  t["mergePredictions"] = [](const Json& a) {
    const Json& list = requireArg(a, "items");
    if (!list.is_array()) throw ApiArgumentError("items must be a list");
    std::vector<MergeItem> items;
    items.reserve(list.size());
    for (const Json& item : list) {
      // All items are converted before the merge starts, so one malformed item throws and no part
      // of the list is applied.
      try {
        items.push_back(mergeItemFromJson(item));
      } catch (const std::invalid_argument& e) {
        throw ApiArgumentError(e.what());
      }
    }
    // With replace, the stored texts are still read, but nothing from them reaches the result.
    Merged m = mergePredictions(storedPredictions(a), storedChoices(a), items, modeArg(a));
    return Json{{"added", m.added},
                {"updated", m.updated},
                {"choicesRestored", m.choicesRestored},
                {"writes", writesJson(m.change)}};
  };
  // {storedChoices, predictionId, slot, recordId (text or null)} → the
  // prediction's slots after the change, and the document to write.
  t["setChoice"] = [](const Json& a) {
    std::string id = textArg(a, "predictionId");
    auto record = optionalTextArg(a, "recordId");
    // Neither id is compared with existing predictions or records, since this call receives only
    // the choices text.
    PredictionChoices next = setChoice(storedChoices(a), id, textArg(a, "slot"),
                                       record ? std::optional<std::string_view>(*record) : std::nullopt);
    // A miss is an ordinary outcome: setChoice drops the entry with its last slot, and the answer
    // is then an empty object. The choices text is given back even when the slot already held that
    // record.
    const Slots* slots = next.find(id);
    return Json{{"slots", slots ? slotsToJson(*slots) : Json::object()},
                {"writes", {{"predictions", nullptr}, {"choices", writeChoices(next)}}}};
  };
  // {records, prediction} → the candidates of every slot, as the screen's handle answers them
  t["predictionCandidates"] = [](const Json& a) {
    const Json& rows = requireArg(a, "records");
    if (!rows.is_array()) throw ApiArgumentError("records must be a list");
    std::vector<Record> records;
    records.reserve(rows.size());
    // No row is skipped, so position i in the answer is row i of the request. Deleted records keep
    // their place and just never become candidates.
    for (const Json& row : rows) records.push_back(recordFromJson(row));
    // The records are read once here; each slot of the prediction is then a lookup, not another
    // pass over the list.
    CandidateIndex index(records);
    return slotCandidatesJson(index, predictionFromJson(requireArg(a, "prediction")));
  };
  // {records, type, role, number} → positions in `records`, in candidate order
  t["candidateRecords"] = [](const Json& a) {
    const Json& rows = requireArg(a, "records");
    if (!rows.is_array()) throw ApiArgumentError("records must be a list");
    std::vector<Record> records;
    records.reserve(rows.size());
    for (const Json& row : rows) records.push_back(recordFromJson(row));
    auto type = lotteryTypeFromKey(textArg(a, "type"));
    auto role = numberRoleFromKey(textArg(a, "role"));
    // An unknown key is treated as a wrong argument, so an empty answer can only mean that no
    // record backs the number.
    if (!type || !role) throw ApiArgumentError("unknown type or role");
    return Json(candidateRecords(records, *type, *role, static_cast<int>(integerArg(a, "number"))));
  };
}

}  // namespace veydra::core::predictions
