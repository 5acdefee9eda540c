// The writes an import makes: names of a validated plan resolved to ids, and
// the records to insert and update in merge or replace mode, with the report.
//
//   MergePlan m = planImportWrites(existing /* one live "两只鸟", 7, no date */,
//                                  {incoming "两只鸟", 7, no date, no id}, ImportMode::kMerge,
//                                  "2026-12-01T08:00:00.000Z", ids);
//   m.unchanged == 1; m.insert.empty();
//   m.summary == "新增 0 条 · 更新 0 条 · 未变 1 条 · 保留原有 1 条（导入后共 1 条）。"
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/exchange/import_plan.h"
#include "core/knowledge/knowledge_base.h"
#include "core/records/record.h"

namespace veydra::core::exchange {

enum class ImportMode { kMerge, kReplace };
std::string_view modeName(ImportMode mode);  // "merge" / "replace"
std::optional<ImportMode> modeNamed(std::string_view name);

// An ImportRow with its names resolved to ids (each list without repeats).
struct IncomingRecord {
  std::optional<std::string> id;
  std::string content;
  std::optional<std::string> source;
  int shu = 0;
  std::optional<std::string> occurredAt;
  std::string occurredPrecision = "day";
  std::optional<std::string> derivation;
  std::vector<std::string> tagIds;
  std::vector<std::string> symbolIds;
  std::vector<std::string> guaIds;
  std::optional<std::string> deletedAt;
};

// Every distinct tag name of the valid rows, in first-occurrence order: the
// names to hand to ensureTagsByName.
std::vector<std::string> importTagNames(const std::vector<ImportRow>& rows);

// One incoming record per row, in order. Tag names go through `tagIds` (the
// answer of ensureTagsByName), symbols and gua through the knowledge base (a
// trigram also by its short name); a name without an id is dropped.
std::vector<IncomingRecord> resolveImportRows(const std::vector<ImportRow>& rows,
                                              const std::map<std::string, std::string, std::less<>>& tagIds,
                                              const knowledge::KnowledgeLookups& knowledge);

struct MergePlan {
  ImportMode mode = ImportMode::kMerge;
  std::vector<records::Record> insert;
  std::vector<records::Record> update;
  std::size_t unchanged = 0;
  std::size_t removed = 0;
  std::size_t before = 0;
  std::size_t after = 0;
  std::string summary;
};

// `existing` holds every stored record, tombstones included, in store order.
// `newId` is asked once for each new record whose incoming record has no id.
// Pure: the same arguments answer the same plan.
MergePlan planImportWrites(const std::vector<records::Record>& existing, const std::vector<IncomingRecord>& incoming,
                           ImportMode mode, std::string_view nowIso, const std::function<std::string()>& newId);

}  // namespace veydra::core::exchange
