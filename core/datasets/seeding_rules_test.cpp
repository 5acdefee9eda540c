/*
 * Checks the seeding rules by tables: a case pairs an input with a literal answer, and a loop
 * compares the two. Sample rows take their text from the real sample records, so those cases
 * follow the list the rules search. No case depends on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datasets/seeding_rules.h"
#include "core/records/sample_records.h"

namespace veydra::core::datasets {
namespace {

struct MarkerCase {
  BuildFlags build;
  std::optional<std::string> records;
  std::optional<std::string> predictions;
};

TEST(SeedingMarkers, FollowTheBuild) {
  // The expected keys spell out the data tags, so a new tag in the built-in records or predictions
  // makes these cases fail until the literals are changed.
  const MarkerCase cases[] = {
      {{false, true, true},
       "kq-almanac.builtin.formal.1189-2026-12-06T100000000Z",
       "kq-almanac.builtin.predictions.4-fc99a068"},
      {{true, true, true},
       "kq-almanac.builtin.demo.1189-2026-12-06T100000000Z",
       "kq-almanac.builtin.predictions.4-fc99a068"},
      {{true, false, true},
       "kq-almanac.builtin.demo.1189-2026-12-06T100000000Z",
       "kq-almanac.builtin.predictions.4-fc99a068"},
      {{false, true, false}, "kq-almanac.formal3000Seeded", std::nullopt},
      {{true, true, false}, "kq-almanac.demo3000Seeded", std::nullopt},
      {{true, false, false}, "kq-almanac.demo3000Seeded", std::nullopt},
  };
  for (const MarkerCase& c : cases) {
    auto m = seedingMarkers(c.build);
    // Stops before the dereferences below when a build gives no markers.
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->records, c.records);
    EXPECT_EQ(m->predictions, c.predictions);
  }
  // Built-in data alone does not start seeding.
  EXPECT_EQ(seedingMarkers({false, false, true}), std::nullopt);
  EXPECT_EQ(seedingMarkers({false, false, false}), std::nullopt);
}

std::string sample(std::size_t i) { return std::string(records::kSampleRecords.at(i).content); }

struct KeptCase {
  PresetRow row;
  bool dropSamples;
  bool kept;
};

TEST(PresetInstall, KeepsOwnRowsAndDropsPresetAndOnRequestSamples) {
  // The prefix match is case-sensitive, so Stress.1 is kept, while the bare stress. is dropped.
  // One leading space is enough to make a sample text an own record, and the deleted flag changes
  // nothing.
  const KeptCase cases[] = {
      {{"rec.1", "两只鸟", false}, true, true},
      {{"rec.1", "两只鸟", true}, true, true},
      {{"stress.builtin.0001", "走到山脚", false}, false, false},
      {{"stress.00001", "x", true}, false, false},
      {{"stress.", "", false}, false, false},
      {{"Stress.1", "x", false}, true, true},
      {{"rec.2", sample(0), false}, true, false},
      {{"rec.2", sample(8), true}, true, false},
      {{"rec.2", sample(0), false}, false, true},
      {{"rec.2", " " + sample(0), false}, true, true},
      {{std::nullopt, sample(0), false}, true, false},
      {{std::nullopt, std::nullopt, false}, true, true},
  };
  for (const KeptCase& c : cases)
    EXPECT_EQ(keptByPresetInstall(c.row, c.dropSamples), c.kept)
        << c.row.id.value_or("(no id)") << " / " << c.row.content.value_or("(no content)") << " drop " << c.dropSamples;
}

// The prefixes rec., rec.s and rec.d keep the ids of the groups apart. Sample texts repeat after
// nine, so the tenth sample row has the text of the first; the rule counts rows, not distinct
// texts.
std::vector<PresetRow> rows(int own, int samples, int preset, int deletedOwn = 0) {
  std::vector<PresetRow> out;
  for (int i = 0; i < own; ++i) out.push_back({"rec." + std::to_string(i), "自己的记录", false});
  for (int i = 0; i < samples; ++i) out.push_back({"rec.s" + std::to_string(i), sample(i % 9), false});
  for (int i = 0; i < preset; ++i) out.push_back({"stress." + std::to_string(i), "演示", false});
  for (int i = 0; i < deletedOwn; ++i) out.push_back({"rec.d" + std::to_string(i), "删掉的", true});
  return out;
}

struct WantedCase {
  const char* what;
  std::vector<PresetRow> rows;
  bool wanted;
};

TEST(DemoGeneration, RunsOnAnEmptyOrPresetOnlyStore) {
  // The cases sit on both sides of the limits: 10 samples with 2999 preset rows make 3009 and
  // pass, one more preset row makes 3010 and fails.
  const WantedCase cases[] = {
      {"empty", rows(0, 0, 0), true},
      {"9 own", rows(9, 0, 0), true},
      {"10 own", rows(10, 0, 0), false},
      {"12 own", rows(12, 0, 0), false},
      {"9 own and 500 deleted", rows(9, 0, 0, 500), true},
      {"9 samples and 3000 preset", rows(0, 9, 3000), true},
      {"10 samples and 2999 preset", rows(0, 10, 2999), true},
      {"10 samples and 3000 preset", rows(0, 10, 3000), false},
      {"3009 preset", rows(0, 0, 3009), true},
      {"1 own and 3000 preset", rows(1, 0, 3000), false},
      {"1 own, 8 samples", rows(1, 8, 0), true},
      {"1 own, 9 samples", rows(1, 9, 0), false},
  };
  for (const WantedCase& c : cases) EXPECT_EQ(demoGenerationWanted(c.rows), c.wanted) << c.what;
}

TEST(DemoBanner, SaysHowManyWereLoaded) {
  EXPECT_EQ(demoBannerText(3000), "演示：已载入 3000 条模拟数据（仅当前浏览器；已有真实记录保留）");
  EXPECT_EQ(demoBannerText(0), "演示：已载入 0 条模拟数据（仅当前浏览器；已有真实记录保留）");
  EXPECT_EQ(kDemoBannerMs, 9000);
}

}  // namespace
}  // namespace veydra::core::datasets
