/*
 * Converts predictions and their slot choices between stored text, Json values and the C++ types.
 * The read path, readPredictions and readChoices, parses the text and passes it to
 * checkedPredictions or checkedChoices, which drop whatever does not fit. The argument path,
 * predictionFromJson and mergeItemFromJson, throws std::invalid_argument on a member of the wrong
 * type and does not apply the type rules. The writers build their values from the same small
 * parts, so a prediction has one JSON form wherever it appears.
 */
#include "core/predictions/predictions_json.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

#include "core/common/time.h"
#include "core/common/utf.h"
#include "core/predictions/numbers.h"
#include "core/predictions/type_rules.h"
#include "core/vocabulary/number_role.h"

namespace veydra::core::predictions {

using vocabulary::numberRoleInfo;

namespace {

// Absent and empty text are treated alike, before any parsing; callers turn nullopt into an empty
// result.
std::optional<Json> parsed(std::optional<std::string_view> stored) {
  if (!stored || stored->empty()) return std::nullopt;
  return parseJson(*stored);
}

// The entries when every one is a number, else nullopt.
std::optional<std::vector<double>> numbersOf(const Json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<double> out;
  out.reserve(list.size());
  for (const Json& n : list) {
    if (!n.is_number()) return std::nullopt;
    out.push_back(n.get<double>());
  }
  return out;
}

// The cast drops fractions and is undefined for values outside int, so both callers run their
// number check before calling this.
std::vector<int> integers(const std::vector<double>& numbers) {
  std::vector<int> out;
  out.reserve(numbers.size());
  for (double n : numbers) out.push_back(static_cast<int>(n));
  return out;
}

// The result is built from the five named members only, so further members of the element are
// ignored, not refused.
std::optional<Prediction> checkedElement(const Json& e) {
  if (!e.is_object()) return std::nullopt;
  auto id = e.find("id");
  auto type = e.find("type");
  auto created = e.find("created_at");
  auto flat = e.find("flat");
  auto special = e.find("special");
  if (id == e.end() || !id->is_string()) return std::nullopt;
  if (type == e.end() || !type->is_string()) return std::nullopt;
  // get_ref throws on a value that is not a text, so the is_string test has to come first.
  const TypeRule* rule = findTypeRule(type->get_ref<const std::string&>());
  if (!rule) return std::nullopt;
  if (flat == e.end() || special == e.end()) return std::nullopt;
  auto flatNumbers = numbersOf(*flat);
  auto specialNumbers = numbersOf(*special);
  if (!flatNumbers || !specialNumbers) return std::nullopt;
  if (created == e.end() || !created->is_string()) return std::nullopt;
  const std::string& createdAt = created->get_ref<const std::string&>();
  if (!parseIsoTimestamp(createdAt)) return std::nullopt;
  // A set result means the numbers were refused. This has to run on the doubles, because
  // integers() would turn 5.5 into 5 and hide the fraction.
  if (checkPredictionNumbers(*rule, *flatNumbers, *specialNumbers)) return std::nullopt;
  return Prediction{id->get<std::string>(), std::string(rule->key), integers(*flatNumbers), integers(*specialNumbers),
                    createdAt};
}

// The reference points into `item`, so it must be copied before `item` changes or goes away.
const std::string& textMember(const Json& item, const char* name) {
  auto it = item.find(name);
  if (it == item.end() || !it->is_string()) throw std::invalid_argument(std::string(name) + " must be a text");
  return it->get_ref<const std::string&>();
}

std::vector<int> integerMember(const Json& item, const char* name) {
  auto it = item.find(name);
  if (it == item.end()) throw std::invalid_argument(std::string(name) + " must be a list of numbers");
  std::vector<double> numbers = numberList(*it, name);
  // The condition is written as a negated "good" test so that NaN, which fails every comparison,
  // is refused too. Infinity fails the 2e9 limit, which lies within int's range and keeps the cast
  // in integers() defined.
  for (double n : numbers)
    if (!(n == std::floor(n) && std::fabs(n) < 2e9))
      throw std::invalid_argument(std::string(name) + " must hold whole numbers");
  return integers(numbers);
}

}  // namespace

std::vector<Prediction> checkedPredictions(const Json& document) {
  std::vector<Prediction> out;
  if (!document.is_array()) return out;
  std::unordered_set<std::string> seen;
  for (const Json& e : document) {
    auto p = checkedElement(e);
    // The id is entered only once its element has passed the check, so a broken element does not
    // block a later good one with the same id.
    if (p && seen.insert(p->id).second) out.push_back(std::move(*p));
  }
  // Sorting after the repeats are dropped means the copy kept is the first in stored order, even
  // if a later one is newer. Texts are compared, not instants, so this follows time only for texts
  // written in the same form and zone.
  std::stable_sort(out.begin(), out.end(), [](const Prediction& a, const Prediction& b) {
    return compareUtf16(a.created_at, b.created_at) > 0;
  });
  return out;
}

std::vector<Prediction> readPredictions(std::optional<std::string_view> stored) {
  auto document = parsed(stored);
  return document ? checkedPredictions(*document) : std::vector<Prediction>{};
}

PredictionChoices checkedChoices(const Json& document) {
  PredictionChoices out;
  if (!document.is_object()) return out;
  for (const auto& [id, value] : document.items()) {
    if (!value.is_object()) continue;
    Slots slots;
    for (const auto& [slot, record] : value.items())
      if (record.is_string() && !record.get_ref<const std::string&>().empty())
        slots.set(slot, record.get<std::string>());
    // Filtering can leave nothing: {"a":{"flat-0":""}} yields no entry for "a".
    if (!slots.empty()) out.set(id, std::move(slots));
  }
  return out;
}

PredictionChoices readChoices(std::optional<std::string_view> stored) {
  auto document = parsed(stored);
  return document ? checkedChoices(*document) : PredictionChoices{};
}

Json predictionToJson(const Prediction& p) {
  return Json{{"id", p.id}, {"type", p.type}, {"flat", p.flat}, {"special", p.special}, {"created_at", p.created_at}};
}

Json slotsToJson(const Slots& slots) {
  // Starting from an object makes an empty map come out as {}; a default Json would be null.
  Json out = Json::object();
  for (const auto& [slot, record] : slots) out[slot] = record;
  return out;
}

Json choicesToJson(const PredictionChoices& choices) {
  Json out = Json::object();
  for (const auto& [id, slots] : choices) out[id] = slotsToJson(slots);
  return out;
}

Json predictionWithChoicesToJson(const PredictionWithChoices& item) {
  Json out = predictionToJson(item.prediction);
  out["choices"] = slotsToJson(item.choices);
  return out;
}

std::string writePredictions(const std::vector<Prediction>& predictions) {
  // An array from the start, so that no predictions are stored as [] and not as null.
  Json out = Json::array();
  for (const Prediction& p : predictions) out.push_back(predictionToJson(p));
  return toCompactJson(out);
}

std::string writeChoices(const PredictionChoices& choices) { return toCompactJson(choicesToJson(choices)); }

Json slotCandidatesJson(const CandidateIndex& index, const Prediction& prediction) {
  Json out = Json::array();
  for (const SlotCandidates& slot : index.ofPrediction(prediction)) {
    Json records = Json::array();
    for (std::size_t i : slot.records) {
      const auto& at = index.occurredAt(i);
      // Both branches are wrapped in Json because the conditional needs one common type. The
      // braces become an object since each inner pair begins with a text.
      records.push_back({{"i", i}, {"time", at ? Json(fullTime(*at)) : Json(nullptr)}});
    }
    out.push_back({{"slot", slot.slot},
                   {"role", numberRoleInfo(slot.role).key},
                   {"number", slot.number},
                   {"records", std::move(records)}});
  }
  return out;
}

// Fractions and any size of number are accepted here; integerMember adds the whole-number test.
std::vector<double> numberList(const Json& list, const char* name) {
  if (!list.is_array()) throw std::invalid_argument(std::string(name) + " must be a list of numbers");
  std::vector<double> out;
  out.reserve(list.size());
  for (const Json& n : list) {
    if (!n.is_number()) throw std::invalid_argument(std::string(name) + " must be a list of numbers");
    out.push_back(n.get<double>());
  }
  return out;
}

// Braced initialisers run left to right, so with several bad members the error names the first in
// the order id, type, flat, special, created_at. An unknown type or a number outside its range is
// not noticed here.
Prediction predictionFromJson(const Json& item) {
  if (!item.is_object()) throw std::invalid_argument("a prediction must be an object");
  return Prediction{textMember(item, "id"), textMember(item, "type"), integerMember(item, "flat"),
                    integerMember(item, "special"), textMember(item, "created_at")};
}

MergeItem mergeItemFromJson(const Json& item) {
  // predictionFromJson also proves that `item` is an object before find is used on it. A missing
  // `choices` stays nullopt, while "choices":{} gives a set but empty Slots, so the two remain
  // distinguishable.
  MergeItem out{predictionFromJson(item), std::nullopt};
  if (auto c = item.find("choices"); c != item.end()) {
    if (!c->is_object()) throw std::invalid_argument("choices must be an object");
    Slots slots;
    // Unlike checkedChoices, this keeps a slot whose text is empty and throws on a value that is
    // not a text.
    for (const auto& [slot, record] : c->items()) {
      if (!record.is_string()) throw std::invalid_argument("a choice must be a record id");
      slots.set(slot, record.get<std::string>());
    }
    out.choices = std::move(slots);
  }
  return out;
}

}  // namespace veydra::core::predictions
