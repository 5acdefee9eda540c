// Import and export by name, for the interface, veydra-cli and the fixture tables.
#include "core/api/api.h"
#include "core/exchange/exchange_json.h"
#include "core/knowledge/knowledge_base.h"
#include "core/predictions/predictions_json.h"

namespace veydra::core::exchange {
namespace {

// The name is a parameter because both the existing records of a plan and the records to export
// are read here. An empty list gives an empty vector.
std::vector<records::Record> recordsArg(const Json& args, const char* name) {
  const Json& list = requireArg(args, name);
  if (!list.is_array()) throw ApiArgumentError(std::string("argument ") + name + " must be a list");
  std::vector<records::Record> records;
  records.reserve(list.size());
  for (const auto& row : list) records.push_back(records::recordFromJson(row));
  return records;
}

std::vector<ImportRow> rowsArg(const Json& args) {
  std::vector<ImportRow> rows;
  for (const auto& row : requireArg(args, "rows")) rows.push_back(importRowFromJson(row));
  return rows;
}

std::map<std::string, std::string, std::less<>> tagIdsArg(const Json& args) {
  std::map<std::string, std::string, std::less<>> tagIds;
  const Json& given = requireArg(args, "tagIds");
  // A value that is not text throws here, before resolveImportRows starts.
  for (auto it = given.begin(); it != given.end(); ++it) tagIds[it.key()] = it->get<std::string>();
  return tagIds;
}

ImportMode modeArg(const Json& args) {
  auto mode = modeNamed(textArg(args, "mode"));
  if (!mode) throw ApiArgumentError("mode must be merge or replace");
  return *mode;
}

// New record ids handed in by the caller, taken in turn.
std::function<std::string()> givenIds(const Json& args) {
  // The list and the position sit behind shared pointers because a std::function can be copied:
  // copies then draw from one sequence and use no position twice. With newIds of a and b, the
  // calls give a, then b, then throw.
  auto ids = std::make_shared<std::vector<std::string>>();
  // Without newIds the list stays empty, which is enough for a plan that asks for no new id; the
  // first request throws.
  if (args.contains("newIds")) *ids = args["newIds"].get<std::vector<std::string>>();
  auto next = std::make_shared<std::size_t>(0);
  return [ids, next] {
    if (*next >= ids->size()) throw ApiArgumentError("not enough new record ids");
    return (*ids)[(*next)++];
  };
}

ExportNames exportNames(const Json& tagNames) {
  const knowledge::KnowledgeLookups& kb = knowledge::knowledgeLookups();
  ExportNames names;
  // The tag names are copied into the closure, so it does not depend on the arguments staying
  // alive. A tag with no name, or a name that is not text, is exported under its id.
  names.tagName = [tagNames](std::string_view id) {
    auto it = tagNames.find(id);
    return it != tagNames.end() && it->is_string() ? it->get<std::string>() : std::string(id);
  };
  // These two hold a reference to the knowledge base, which must outlive the returned names.
  names.symbolName = [&kb](std::string_view id) { return kb.symbolName(id); };
  names.guaName = [&kb](std::string_view id) { return kb.guaName(id); };
  return names;
}

}  // namespace

void registerApi(ApiTable& t) {
  t["parseImportText"] = [](const Json& a) {
    return importPlanToJson(parseImportText(textArg(a, "text"), importOptionsFromJson(a)));
  };
  t["buildImportPlan"] = [](const Json& a) {
    return importPlanToJson(buildImportPlan(requireArg(a, "value"), importOptionsFromJson(a)));
  };
  t["parseImportDate"] = [](const Json& a) {
    auto o = parseImportDate(textArg(a, "text"));
    // A date that cannot be read is answered with null, not an error.
    return o ? Json{{"occurred_at", o->occurredAt}, {"occurred_precision", o->occurredPrecision}} : Json(nullptr);
  };
  // The known names of the built-in knowledge base, as the import screen passes them.
  t["importKnownNames"] = [](const Json&) {
    const knowledge::KnowledgeLookups& kb = knowledge::knowledgeLookups();
    return Json{{"knownSymbols", kb.knownSymbols()}, {"knownGuas", kb.knownGuas()}};
  };
  t["importTagNames"] = [](const Json& a) { return Json(importTagNames(rowsArg(a))); };
  t["resolveImportRows"] = [](const Json& a) {
    // Starting from an array makes an empty result [] rather than null.
    Json out = Json::array();
    for (const auto& r : resolveImportRows(rowsArg(a), tagIdsArg(a), knowledge::knowledgeLookups()))
      out.push_back(incomingRecordToJson(r));
    return out;
  };
  t["planImportWrites"] = [](const Json& a) {
    // The incoming rows are all converted before planning starts, so one row without content stops
    // the call with no partial plan.
    std::vector<IncomingRecord> incoming;
    for (const auto& r : requireArg(a, "incoming")) incoming.push_back(incomingRecordFromJson(r));
    return mergePlanToJson(
        planImportWrites(recordsArg(a, "existing"), incoming, modeArg(a), textArg(a, "now"), givenIds(a)));
  };
  // Both steps in one call: the rows of a large file cross once instead of
  // three times (in, out as incoming records, in again).
  t["planImport"] = [](const Json& a) {
    // The names must be resolved first, because the planner takes records that carry ids.
    auto incoming = resolveImportRows(rowsArg(a), tagIdsArg(a), knowledge::knowledgeLookups());
    return mergePlanToJson(
        planImportWrites(recordsArg(a, "existing"), incoming, modeArg(a), textArg(a, "now"), givenIds(a)));
  };
  t["buildExportDocument"] = [](const Json& a) {
    std::vector<predictions::PredictionWithChoices> predictions;
    if (a.contains("predictions") && a["predictions"].is_array())
      for (const auto& p : a["predictions"]) {
        predictions::MergeItem item = predictions::mergeItemFromJson(p);
        // The move takes the prediction alone, so choices can still be read after it. Missing
        // choices become empty slots, because the exported pair is given a value in either case.
        predictions.push_back({std::move(item.prediction), item.choices.value_or(predictions::Slots{})});
      }
    // With no tagNames, the empty object makes each tag go out under its id. The conditional
    // yields a temporary, which the const reference keeps alive to the end of the call.
    const Json& tagNames = a.contains("tagNames") ? a["tagNames"] : Json::object();
    return exportDocumentToJson(buildExportDocument(recordsArg(a, "records"), textArg(a, "exportedAt"),
                                                    textArg(a, "appVersion"), exportNames(tagNames),
                                                    std::move(predictions)));
  };
}

}  // namespace veydra::core::exchange
