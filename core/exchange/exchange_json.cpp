#include "core/exchange/exchange_json.h"

#include "core/predictions/predictions_json.h"

namespace veydra::core::exchange {
namespace {

Json optionalText(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

std::optional<std::string> optionalTextOf(const Json& row, const char* name) {
  auto it = row.find(name);
  if (it == row.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

std::vector<std::string> textsOf(const Json& row, const char* name) {
  auto it = row.find(name);
  if (it == row.end() || it->is_null()) return {};
  return it->get<std::vector<std::string>>();
}

Json textList(const std::vector<std::string>& texts) {
  Json list = Json::array();
  for (const auto& t : texts) list.push_back(t);
  return list;
}

std::set<std::string, std::less<>> nameSet(const Json& list) {
  std::set<std::string, std::less<>> names;
  for (const auto& n : list)
    if (n.is_string()) names.insert(n.get<std::string>());
  return names;
}

}  // namespace

Json importIssueToJson(const ImportIssue& issue) {
  Json j{{"row", issue.row},
         {"field", issue.field},
         {"level", levelName(issue.level)},
         {"code", issue.code},
         {"message", issue.message}};
  if (issue.value) j["value"] = *issue.value;
  return j;
}

Json importRowToJson(const ImportRow& row) {
  return Json{{"id", optionalText(row.id)},
              {"content", row.content},
              {"source", optionalText(row.source)},
              {"shu", row.shu},
              {"occurred_at", optionalText(row.occurredAt)},
              {"occurred_precision", row.occurredPrecision},
              {"derivation", optionalText(row.derivation)},
              {"tags", textList(row.tags)},
              {"symbols", textList(row.symbols)},
              {"guas", textList(row.guas)},
              {"deleted_at", optionalText(row.deletedAt)}};
}

ImportRow importRowFromJson(const Json& row) {
  ImportRow r;
  r.id = optionalTextOf(row, "id");
  r.content = row.at("content").get<std::string>();
  r.source = optionalTextOf(row, "source");
  r.shu = row.at("shu").get<int>();
  r.occurredAt = optionalTextOf(row, "occurred_at");
  r.occurredPrecision = row.value("occurred_precision", std::string("day"));
  r.derivation = optionalTextOf(row, "derivation");
  r.tags = textsOf(row, "tags");
  r.symbols = textsOf(row, "symbols");
  r.guas = textsOf(row, "guas");
  r.deletedAt = optionalTextOf(row, "deleted_at");
  return r;
}

Json mergeItemToJson(const predictions::MergeItem& item) {
  Json j = predictions::predictionToJson(item.prediction);
  if (item.choices) j["choices"] = predictions::slotsToJson(*item.choices);
  return j;
}

Json importPlanToJson(const ImportPlan& plan, PlanRows rows) {
  Json errors = Json::array(), warnings = Json::array();
  for (const auto& e : plan.errors) errors.push_back(importIssueToJson(e));
  for (const auto& w : plan.warnings) warnings.push_back(importIssueToJson(w));
  Json valid = plan.valid.size(), predictions = plan.predictions.size();
  if (rows == PlanRows::kRows) {
    valid = Json::array();
    for (const auto& r : plan.valid) valid.push_back(importRowToJson(r));
    predictions = Json::array();
    for (const auto& p : plan.predictions) predictions.push_back(mergeItemToJson(p));
  }
  return Json{{"ok", plan.ok},
              {"total", plan.total},
              {"valid", std::move(valid)},
              {"predictions", std::move(predictions)},
              {"errors", std::move(errors)},
              {"warnings", std::move(warnings)},
              {"summary", plan.summary}};
}

ImportOptions importOptionsFromJson(const Json& options) {
  ImportOptions o;
  if (!options.is_object()) return o;
  if (auto it = options.find("knownSymbols"); it != options.end() && it->is_array()) o.knownSymbols = nameSet(*it);
  if (auto it = options.find("knownGuas"); it != options.end() && it->is_array()) o.knownGuas = nameSet(*it);
  if (auto it = options.find("now"); it != options.end() && it->is_string()) o.nowIso = it->get<std::string>();
  return o;
}

Json incomingRecordToJson(const IncomingRecord& r) {
  return Json{{"id", optionalText(r.id)},
              {"content", r.content},
              {"source", optionalText(r.source)},
              {"shu", r.shu},
              {"occurred_at", optionalText(r.occurredAt)},
              {"occurred_precision", r.occurredPrecision},
              {"derivation", optionalText(r.derivation)},
              {"tag_ids", textList(r.tagIds)},
              {"symbol_ids", textList(r.symbolIds)},
              {"gua_ids", textList(r.guaIds)},
              {"deleted_at", optionalText(r.deletedAt)}};
}

IncomingRecord incomingRecordFromJson(const Json& row) {
  IncomingRecord r;
  r.id = optionalTextOf(row, "id");
  r.content = row.at("content").get<std::string>();
  r.source = optionalTextOf(row, "source");
  r.shu = row.at("shu").get<int>();
  r.occurredAt = optionalTextOf(row, "occurred_at");
  r.occurredPrecision = row.value("occurred_precision", std::string("day"));
  r.derivation = optionalTextOf(row, "derivation");
  r.tagIds = textsOf(row, "tag_ids");
  r.symbolIds = textsOf(row, "symbol_ids");
  r.guaIds = textsOf(row, "gua_ids");
  r.deletedAt = optionalTextOf(row, "deleted_at");
  return r;
}

Json mergePlanToJson(const MergePlan& plan) {
  Json insert = Json::array(), update = Json::array();
  for (const auto& r : plan.insert) insert.push_back(records::recordToJson(r));
  for (const auto& r : plan.update) update.push_back(records::recordToJson(r));
  return Json{{"mode", modeName(plan.mode)}, {"insert", std::move(insert)}, {"update", std::move(update)},
              {"unchanged", plan.unchanged}, {"removed", plan.removed},     {"before", plan.before},
              {"after", plan.after},         {"summary", plan.summary}};
}

Json exportDocumentToJson(const ExportDocument& document) {
  Json doc{{"format", kFormatName},
           {"version", kExportVersion},
           {"exported_at", document.exportedAt},
           {"app_version", document.appVersion}};
  if (!document.sources.empty()) {
    Json sources = Json::array();
    for (const auto& [id, text] : document.sources) sources.push_back(Json{{"id", id}, {"text", text}});
    doc["sources"] = std::move(sources);
  }
  Json records = Json::array();
  for (const auto& r : document.records) {
    Json row{{"id", r.id}, {"content", r.content}};
    if (r.sourceId) row["source_id"] = *r.sourceId;
    row["shu"] = r.shu;
    row["tags"] = textList(r.tags);
    row["symbols"] = textList(r.symbols);
    row["guas"] = textList(r.guas);
    if (r.date) row["date"] = *r.date;
    if (r.derivation) row["derivation"] = *r.derivation;
    if (r.deletedAt) row["deleted_at"] = *r.deletedAt;
    records.push_back(std::move(row));
  }
  doc["records"] = std::move(records);
  if (!document.predictions.empty()) {
    Json predictions = Json::array();
    for (const auto& p : document.predictions) predictions.push_back(predictions::predictionWithChoicesToJson(p));
    doc["predictions"] = std::move(predictions);
  }
  return doc;
}

}  // namespace veydra::core::exchange
