// The export document: every record (tombstones included) with its names,
// the shared source-text table, and the predictions with their choices. The
// one file format of export, import and backup.
//
//   ExportDocument d = buildExportDocument({rec with source " 澳术平码 05 "}, "2026-12-01T08:00:00.000Z",
//                                          "v1.1.0", names, {});
//   d.sources == {{"src.001", "澳术平码 05"}};  d.records[0].sourceId == "src.001"
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/json.h"
#include "core/exchange/import_plan.h"
#include "core/records/record.h"

namespace veydra::core::exchange {

inline constexpr int kExportVersion = 1;

struct ExportRow {
  std::string id;
  std::string content;
  std::optional<std::string> sourceId;
  Json shu;
  std::vector<std::string> tags;
  std::vector<std::string> symbols;
  std::vector<std::string> guas;
  std::optional<std::string> date;
  std::optional<std::string> derivation;
  std::optional<std::string> deletedAt;
};

struct ExportDocument {
  std::string exportedAt;
  std::string appVersion;
  std::vector<std::pair<std::string, std::string>> sources;  // id, text
  std::vector<ExportRow> records;
  std::vector<predictions::PredictionWithChoices> predictions;
};

// The three name adapters: tag id → name (the id itself when unknown);
// symbol and gua id → the knowledge base's name, or nullopt.
struct ExportNames {
  std::function<std::string(std::string_view)> tagName;
  std::function<std::optional<std::string>(std::string_view)> symbolName;
  std::function<std::optional<std::string>(std::string_view)> guaName;
};

// `records` in store order; `predictions` as predictionsWithChoices lists them. The minute form of `date` is the
// local wall time of the process's (or the browser's) time zone.
ExportDocument buildExportDocument(const std::vector<records::Record>& records, std::string_view exportedAtIso,
                                   std::string_view appVersion, const ExportNames& names,
                                   std::vector<predictions::PredictionWithChoices> predictions);

// The `date` of a record row: YYYY-MM-DD for day precision, the local
// YYYY-MM-DD HH:mm otherwise; nullopt without an occurrence.
std::optional<std::string> exportDate(const records::Record& record);

}  // namespace veydra::core::exchange
