/*
 * Builds the export document from stored records by replacing ids with names and moving source
 * texts into a shared table. Each record becomes one row in the order given, tombstones included.
 * Equal source texts, compared after trimming, share one table entry that rows refer to by id. The
 * predictions are passed through unchanged.
 */
#include "core/exchange/export_document.h"

#include <cstdio>
#include <unordered_map>

#include "core/common/time.h"
#include "core/common/utf.h"

namespace veydra::core::exchange {
namespace {

// Takes a number counted from 1 and pads it to at least three digits: 7 gives "src.007", 1000
// gives "src.1000".
std::string sourceIdOf(std::size_t n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "src.%03zu", n);
  return buffer;
}

}  // namespace

std::optional<std::string> exportDate(const records::Record& record) {
  if (!record.occurredAt) return std::nullopt;
  const std::string& at = *record.occurredAt;
  // The day is cut from the stored UTC text without a zone conversion, which could move it to a
  // neighbouring date.
  if (record.occurredPrecision == "day") return at.substr(0, 10);
  auto ms = parseIsoTimestamp(at);
  // A stored time that does not read keeps its text, so nothing is lost; the
  // importer reports it instead of taking a wrong day.
  if (!ms) return at;
  CivilTime t = toLocal(*ms);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  return std::string(buffer);
}

ExportDocument buildExportDocument(const std::vector<records::Record>& records, std::string_view exportedAtIso,
                                   std::string_view appVersion, const ExportNames& names,
                                   std::vector<predictions::PredictionWithChoices> predictions) {
  ExportDocument doc;
  doc.exportedAt = std::string(exportedAtIso);
  doc.appVersion = std::string(appVersion);
  // Maps a trimmed text to its index in doc.sources, so a repeated text is found without searching
  // the table.
  std::unordered_map<std::string, std::size_t> sourceIds;
  doc.records.reserve(records.size());
  for (const records::Record& r : records) {
    ExportRow row;
    row.id = r.id;
    row.content = r.content;
    if (r.source) {
      std::string text = trimJs(*r.source);
      if (!text.empty()) {
        // The index offered is the one the new entry will get, so it must be taken before
        // emplace_back.
        auto [it, added] = sourceIds.try_emplace(text, doc.sources.size());
        if (added) doc.sources.emplace_back(sourceIdOf(doc.sources.size() + 1), text);
        row.sourceId = doc.sources[it->second].first;
      }
    }
    row.shu = r.shu;
    for (const auto& id : r.tagIds) row.tags.push_back(names.tagName(id));
    // Symbols and guas without a name are left out, while tagName returns a text for every id.
    for (const auto& id : r.symbolIds)
      if (auto name = names.symbolName(id)) row.symbols.push_back(std::move(*name));
    for (const auto& id : r.guaIds)
      if (auto name = names.guaName(id)) row.guas.push_back(std::move(*name));
    row.date = exportDate(r);
    if (r.derivation && !r.derivation->empty()) row.derivation = r.derivation;
    row.deletedAt = r.deletedAt;
    doc.records.push_back(std::move(row));
  }
  doc.predictions = std::move(predictions);
  return doc;
}

}  // namespace veydra::core::exchange
