/*
 * Decides what start-up seeding does, from the flags and rows passed in and the built-in tables. A
 * preset test by id and a sample test by content feed both the decision to keep a row and the
 * decision to generate. Nothing is changed here; the caller acts on the answers.
 */
#include "core/datasets/seeding_rules.h"

#include <algorithm>

#include "core/datasets/builtin_predictions.h"
#include "core/datasets/builtin_records.h"
#include "core/records/sample_records.h"
#include "core/records/tombstone.h"

namespace veydra::core::datasets {
namespace {

bool isSampleContent(const std::optional<std::string>& content) {
  return content && std::any_of(records::kSampleRecords.begin(), records::kSampleRecords.end(),
                                [&](const auto& s) { return s.content == *content; });
}

bool isPreset(const PresetRow& row) { return row.id && records::isPresetId(*row.id); }

}  // namespace

std::optional<SeedingMarkers> seedingMarkers(const BuildFlags& build) {
  if (!build.demo && !build.seedDemoData) return std::nullopt;
  // Demo wins when both flags are set.
  std::string kind = build.demo ? "demo" : "formal";
  SeedingMarkers markers;
  if (build.builtinData) {
    markers.records = "kq-almanac.builtin." + kind + "." + builtinRecords().tag;
    // The kind is not part of this key, so demo and formal builds share the predictions marker.
    markers.predictions = "kq-almanac.builtin.predictions." + std::string(kBuiltinPredictionsTag);
  } else {
    markers.records = "kq-almanac." + kind + "3000Seeded";
  }
  return markers;
}

bool keptByPresetInstall(const PresetRow& row, bool dropSamples) {
  return !isPreset(row) && !(dropSamples && isSampleContent(row.content));
}

bool demoGenerationWanted(const std::vector<PresetRow>& rows) {
  std::size_t live = 0;
  bool onlySamples = true;
  for (const auto& row : rows) {
    // Deleted rows neither count nor clear onlySamples. With 1 own and 3000 preset rows, live is
    // 3001 and onlySamples false, so nothing is generated.
    if (row.deleted) continue;
    ++live;
    if (!isPreset(row) && !isSampleContent(row.content)) onlySamples = false;
  }
  return live <= 9 || (onlySamples && live <= 3009);
}

std::string demoBannerText(long long count) {
  return "演示：已载入 " + std::to_string(count) + " 条模拟数据（仅当前浏览器；已有真实记录保留）";
}

}  // namespace veydra::core::datasets
