// The rules of seeding at start-up that need no storage: which markers a build
// keeps, which stored rows survive when preset data is installed, whether a
// demonstration build without built-in records generates its records, and the
// banner of the address-triggered seeding. The interface reads and writes the
// markers and the stores; everything it decides comes from here.
//
//   seedingMarkers({.demo = false, .seedDemoData = true, .builtinData = true})->records
//     == "kq-almanac.builtin.formal.1189-2026-12-06T100000000Z"
//   seedingMarkers({.demo = false, .seedDemoData = false}) == std::nullopt     (no seeding at all)
//   keptByPresetInstall(PresetRow{"stress.00001", "…"}, true) == false
//   demoBannerText(3000) == "演示：已载入 3000 条模拟数据（仅当前浏览器；已有真实记录保留）"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veydra::core::datasets {

struct BuildFlags {
  bool demo = false;
  bool seedDemoData = false;
  // The build carries the built-in records and predictions.
  bool builtinData = false;
};

// The local keys of the markers, before the deployment suffix. `records` is
// always present; `predictions` only in a build with built-in data.
struct SeedingMarkers {
  std::string records;
  std::optional<std::string> predictions;
};

// nullopt when neither `demo` nor `seedDemoData` is set: such a build seeds
// nothing. A build is formal with `seedDemoData` and without `demo`.
std::optional<SeedingMarkers> seedingMarkers(const BuildFlags& build);

// The fields of a stored row these rules read; a missing or non-text member
// is nullopt.
struct PresetRow {
  std::optional<std::string> id;
  std::optional<std::string> content;
  bool deleted = false;
};

// True when installing preset data keeps the row: it is not preset data (its
// id does not begin with "stress.") and, when dropping samples, its content is
// not exactly one of the sample records.
bool keptByPresetInstall(const PresetRow& row, bool dropSamples);

// A demonstration build without built-in records generates its records when
// the store holds at most 9 live rows, or at most 3009 live rows of which
// every one that is not preset data is a sample record.
bool demoGenerationWanted(const std::vector<PresetRow>& rows);

std::string demoBannerText(long long count);

// How long the banner stays, in milliseconds.
inline constexpr int kDemoBannerMs = 9000;

}  // namespace veydra::core::datasets
