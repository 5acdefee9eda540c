/*
 * Turns the import and export structures into Json and back. File rows and incoming records share
 * one pair of templates that differ in the keys and members of the three lists, so what one
 * direction writes the other can read. Plans and issues are written but not read here; options are
 * read but not written. Absent values take two forms: rows carry explicit nulls, while issues,
 * prediction items and the export document leave the member out.
 */
#include "core/exchange/exchange_json.h"

#include <array>

#include "core/predictions/predictions_json.h"

namespace veydra::core::exchange {
namespace {

Json optionalText(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

std::optional<std::string> optionalTextOf(const Json& row, const char* name) {
  auto it = row.find(name);
  // Missing and null mean the same, so the nulls written by optionalText read back as absent. A
  // value of another type throws in get.
  if (it == row.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

std::vector<std::string> textsOf(const Json& row, const char* name) {
  auto it = row.find(name);
  if (it == row.end() || it->is_null()) return {};
  return it->get<std::vector<std::string>>();
}

Json textList(const std::vector<std::string>& texts) {
  // Starting from an array matters for an empty list, which would otherwise be written as null.
  Json list = Json::array();
  for (const auto& t : texts) list.push_back(t);
  return list;
}

std::set<std::string, std::less<>> nameSet(const Json& list) {
  std::set<std::string, std::less<>> names;
  // Entries that are not text are skipped and duplicates collapse in the set, so a, 5, a gives one
  // name.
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

namespace {

// A file row (tags, symbols and gua by name) and an incoming record (the same
// by id) share every field but the three lists, and are written and read in
// one member order.
using ListKeys = std::array<const char*, 3>;

template <class Row>
Json rowToJson(const Row& r, const ListKeys& keys, const std::array<const std::vector<std::string>*, 3>& lists) {
  Json j{{"id", optionalText(r.id)},
         {"content", r.content},
         {"source", optionalText(r.source)},
         {"shu", r.shu},
         {"occurred_at", optionalText(r.occurredAt)},
         {"occurred_precision", r.occurredPrecision},
         {"derivation", optionalText(r.derivation)}};
  // Keys and lists are paired by position. The compiler cannot catch a swapped pair, since the
  // three lists have the same type.
  for (std::size_t k = 0; k < keys.size(); ++k) j[keys[k]] = textList(*lists[k]);
  j["deleted_at"] = optionalText(r.deletedAt);
  return j;
}

template <class Row>
Row rowFromJson(const Json& row, const ListKeys& keys, std::array<std::vector<std::string> Row::*, 3> lists) {
  Row r;
  r.id = optionalTextOf(row, "id");
  // content and shu are required, and at() throws when either is missing. The other fields fall
  // back to absent or empty, and occurred_precision to day.
  r.content = row.at("content").get<std::string>();
  r.source = optionalTextOf(row, "source");
  r.shu = row.at("shu").get<int>();
  r.occurredAt = optionalTextOf(row, "occurred_at");
  r.occurredPrecision = row.value("occurred_precision", std::string("day"));
  r.derivation = optionalTextOf(row, "derivation");
  // Each entry of lists is a member pointer that picks the vector to fill: for an ImportRow and k
  // = 1, the symbols member goes into r.symbols.
  for (std::size_t k = 0; k < keys.size(); ++k) r.*lists[k] = textsOf(row, keys[k]);
  r.deletedAt = optionalTextOf(row, "deleted_at");
  return r;
}

// The two kinds of row must not be mixed up: a row with tags that is read as an incoming record
// has no tag_ids and gets an empty list, without an error.
constexpr ListKeys kNameKeys = {"tags", "symbols", "guas"};
constexpr ListKeys kIdKeys = {"tag_ids", "symbol_ids", "gua_ids"};

}  // namespace

Json importRowToJson(const ImportRow& row) { return rowToJson(row, kNameKeys, {&row.tags, &row.symbols, &row.guas}); }

ImportRow importRowFromJson(const Json& row) {
  return rowFromJson<ImportRow>(row, kNameKeys, {&ImportRow::tags, &ImportRow::symbols, &ImportRow::guas});
}

Json mergeItemToJson(const predictions::MergeItem& item) {
  Json j = predictions::predictionToJson(item.prediction);
  // Left out when absent, so that having no choices differs from having empty slots.
  if (item.choices) j["choices"] = predictions::slotsToJson(*item.choices);
  return j;
}

Json importPlanToJson(const ImportPlan& plan, PlanRows rows) {
  Json errors = Json::array(), warnings = Json::array();
  for (const auto& e : plan.errors) errors.push_back(importIssueToJson(e));
  for (const auto& w : plan.warnings) warnings.push_back(importIssueToJson(w));
  // Outside kRows these two members hold counts instead of lists: a plan with 3 valid rows and 1
  // prediction answers 3 and 1. Errors and warnings are lists in both forms.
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
  // Options that are not an object leave the defaults, and so does a member of the wrong type. An
  // empty list still counts as given and sets an empty set of names.
  if (!options.is_object()) return o;
  if (auto it = options.find("knownSymbols"); it != options.end() && it->is_array()) o.knownSymbols = nameSet(*it);
  if (auto it = options.find("knownGuas"); it != options.end() && it->is_array()) o.knownGuas = nameSet(*it);
  if (auto it = options.find("now"); it != options.end() && it->is_string()) o.nowIso = it->get<std::string>();
  return o;
}

Json incomingRecordToJson(const IncomingRecord& r) {
  return rowToJson(r, kIdKeys, {&r.tagIds, &r.symbolIds, &r.guaIds});
}

IncomingRecord incomingRecordFromJson(const Json& row) {
  return rowFromJson<IncomingRecord>(row, kIdKeys,
                                     {&IncomingRecord::tagIds, &IncomingRecord::symbolIds, &IncomingRecord::guaIds});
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
  // Empty sources are left out altogether, as are empty predictions below, while records is
  // written even when it is empty.
  if (!document.sources.empty()) {
    Json sources = Json::array();
    for (const auto& [id, text] : document.sources) sources.push_back(Json{{"id", id}, {"text", text}});
    doc["sources"] = std::move(sources);
  }
  Json records = Json::array();
  for (const auto& r : document.records) {
    Json row{{"id", r.id}, {"content", r.content}};
    // Absent values are left out of an exported row instead of being written as null. The three
    // lists stay, as [] when empty.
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
