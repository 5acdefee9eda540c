// The built-in data and the demonstration generator by name, for the
// interface, the CLI and the fixture tables.
#include "core/api/api.h"
#include "core/datasets/builtin_predictions.h"
#include "core/datasets/builtin_records.h"
#include "core/datasets/demo_records.h"
#include "core/datasets/seeding_rules.h"
#include "core/datasets/source_labels.h"
#include "core/predictions/predictions_json.h"
#include "core/records/tombstone.h"
#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_role.h"

namespace veydra::core::datasets {
namespace {

bool flagArg(const Json& args, const char* name) {
  const Json& v = requireArg(args, name);
  if (!v.is_boolean()) throw ApiArgumentError(std::string("argument ") + name + " must be true or false");
  return v.get<bool>();
}

std::optional<std::string> textMember(const Json& row, const char* key) {
  if (!row.is_object()) return std::nullopt;
  auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::vector<PresetRow> presetRowsArg(const Json& args) {
  const Json& rows = requireArg(args, "rows");
  if (!rows.is_array()) throw ApiArgumentError("rows must be a list");
  std::vector<PresetRow> out;
  out.reserve(rows.size());
  for (const Json& row : rows)
    out.push_back({textMember(row, "id"), textMember(row, "content"), records::isTombstoneRow(row)});
  return out;
}

std::vector<std::string> idListArg(const Json& args, const char* name) {
  std::vector<std::string> out;
  if (!args.contains(name) || args[name].is_null()) return out;
  const Json& list = args[name];
  if (!list.is_array()) throw ApiArgumentError(std::string("argument ") + name + " must be a list");
  for (const Json& v : list) {
    if (!v.is_string()) throw ApiArgumentError(std::string("argument ") + name + " must list texts");
    out.push_back(v.get<std::string>());
  }
  return out;
}

Json idsJson(const std::vector<std::string>& ids) { return Json(ids); }

}  // namespace

void registerApi(ApiTable& t) {
  t["sourceLabels"] = [](const Json&) {
    Json out = Json::array();
    for (const auto& l : sourceLabels())
      out.push_back(Json{{"id", l.id},
                         {"text", l.text},
                         {"type", vocabulary::lotteryTypeInfo(l.type).key},
                         {"role", vocabulary::numberRoleInfo(l.role).key},
                         {"number", l.number}});
    return out;
  };
  t["builtinDatasetTags"] = [](const Json&) {
    return Json{{"records", builtinRecords().tag}, {"predictions", kBuiltinPredictionsTag}};
  };
  // Every built-in row as installation stores it, in order.
  t["builtinRecords"] = [](const Json&) { return installedBuiltinRows(); };
  // The shipped predictions as merge items, each with its choices.
  t["builtinPredictions"] = [](const Json&) {
    Json out = Json::array();
    for (const auto& item : builtinPredictions())
      out.push_back(
          predictions::predictionWithChoicesToJson({item.prediction, item.choices.value_or(predictions::Slots{})}));
    return out;
  };
  // {demo, seedDemoData, builtinData} → {records, predictions} keys before the
  // deployment suffix, or null when the build seeds nothing.
  t["seedingMarkers"] = [](const Json& a) {
    auto m = seedingMarkers({flagArg(a, "demo"), flagArg(a, "seedDemoData"), flagArg(a, "builtinData")});
    if (!m) return Json(nullptr);
    return Json{{"records", m->records}, {"predictions", m->predictions ? Json(*m->predictions) : Json(nullptr)}};
  };
  // {rows: [{id, content}], dropSamples} → positions of the rows an install keeps.
  t["presetInstallKept"] = [](const Json& a) {
    bool dropSamples = flagArg(a, "dropSamples");
    auto rows = presetRowsArg(a);
    Json out = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (keptByPresetInstall(rows[i], dropSamples)) out.push_back(i);
    return out;
  };
  // {rows: [{id, content, deleted_at}]} → whether the demo build generates its records.
  t["demoGenerationWanted"] = [](const Json& a) { return Json(demoGenerationWanted(presetRowsArg(a))); };
  // {count (default 3000), now (ms), birdTag, morningTag, directionTag, symbolIds, guaIds}
  t["generateDemoRecords"] = [](const Json& a) -> ApiAnswer {
    long long count = a.is_object() && a.contains("count") ? integerArg(a, "count") : kDefaultDemoCount;
    DemoOptions o;
    o.now = integerArg(a, "now");
    o.birdTag = optionalTextArg(a, "birdTag");
    o.morningTag = optionalTextArg(a, "morningTag");
    o.directionTag = optionalTextArg(a, "directionTag");
    o.symbolIds = idListArg(a, "symbolIds");
    o.guaIds = idListArg(a, "guaIds");
    auto r = generateDemoRecords(count, o);
    if (!r.ok) return ApiAnswer::failure(r.error);
    Json out = Json::array();
    for (const auto& record : *r.value) out.push_back(records::recordToJson(record));
    return out;
  };
  // What seeding hands the generator: the tag names it ensures, and the
  // symbol and trigram ids of the built-in knowledge base.
  t["demoSeedingInputs"] = [](const Json&) {
    DemoKnowledgeIds ids = demoKnowledgeIds();
    Json names = Json::array();
    for (auto n : kDemoTagNames) names.push_back(n);
    return Json{{"tagNames", names}, {"symbolIds", idsJson(ids.symbolIds)}, {"guaIds", idsJson(ids.guaIds)}};
  };
  t["demoBanner"] = [](const Json& a) {
    return Json{{"text", demoBannerText(integerArg(a, "count"))}, {"ms", kDemoBannerMs}};
  };
}

}  // namespace veydra::core::datasets
