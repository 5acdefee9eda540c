// What marks a record deleted, answered by name as every caller reaches it.
#include "core/records/tombstone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/api/api.h"
#include "core/common/utf.h"
#include "core/records/record.h"
#include "core/records/record_order.h"
#include "core/tests/fixtures.h"

namespace veydra::core::records {
namespace {

// The fixture is loaded on first use and then shared by the tests that loop over it.
const Json& cases() {
  static const Json table = testing::loadFixture("tombstones.json")["cases"];
  return table;
}

// Encodes one field as its length, a colon and the text, so "rec.1" becomes 5:rec.1 and anything
// but a text becomes ~. The length counts UTF-16 units, not bytes or characters.
std::u16string packedField(const Json& v) {
  if (!v.is_string()) return u"~";
  std::u16string text = toUtf16(v.get<std::string>());
  return toUtf16(std::to_string(text.size())) + u":" + text;
}

// Compares the whole answer, the "ok" member included, so a case that fails inside the API cannot
// pass by its value alone.
TEST(Tombstone, FixtureTable) {
  for (const auto& c : cases()) EXPECT_EQ(callApi(c["op"].get<std::string>(), c["args"]), c["expected"]) << c["note"];
}

// Record has its own isDeleted; this keeps it from drifting away from the rule for raw rows.
TEST(Tombstone, TheRecordReadingAgreesWithTheRowRule) {
  for (const auto& c : cases())
    EXPECT_EQ(recordFromJson(c["args"]["row"]).isDeleted(), c["expected"]["value"].get<bool>()) << c["note"];
}

TEST(Tombstone, ListsLeaveOutTombstonesAndRowsWithoutATextId) {
  Json rows = Json::array();
  std::u16string packed;
  std::vector<std::size_t> live;
  for (const auto& c : cases()) {
    // Taken before the push, so rows.size() is the index this row is about to get.
    if (!c["expected"]["value"].get<bool>()) live.push_back(rows.size());
    rows.push_back(c["args"]["row"]);
  }
  // These three rows lack a text id and are not added to `live`: one has no id, one is not an
  // object, one has a number.
  rows.push_back(Json{{"content", "没有编号"}});
  rows.push_back(Json::array());
  rows.push_back(Json{{"id", 7}});
  for (const auto& row : rows) {
    // The contains test comes first because row is const, and indexing a const object needs the
    // key to exist.
    auto field = [&](const char* key) { return row.is_object() && row.contains(key) ? row[key] : Json(nullptr); };
    // The packed form has no field names, so this order of the four fields is part of the format.
    packed += packedField(field("occurred_at")) + packedField(field("created_at")) + packedField(field("id")) +
              packedField(field("deleted_at"));
  }
  // Every row has the same time, so the order is by id.
  std::sort(live.begin(), live.end(), [&](std::size_t a, std::size_t b) {
    return rows[a]["id"].get<std::string>() < rows[b]["id"].get<std::string>();
  });
  // The packed text and the JSON call must give the same positions for the same rows.
  EXPECT_EQ(liveOrderOfPacked(packed), live);
  EXPECT_EQ(callApi("liveRecordOrder", {{"records", rows}}), (Json{{"ok", true}, {"value", live}}));
}

TEST(SoftDelete, SetsBothTimesOnceAndKeepsEveryOtherMember) {
  // `deleted_at` is already present as null, so the expected text also shows that it is
  // overwritten in place and not moved to the end.
  Json row = Json::parse(R"({"id":"rec.1","source_id":"s","updated_at":"old","deleted_at":null,"shu":7})");
  auto deleted = softDeletedRow(row, "2026-02-03T04:05:06.000Z");
  ASSERT_TRUE(deleted);
  EXPECT_EQ(toCompactJson(*deleted), R"({"id":"rec.1","source_id":"s","updated_at":"2026-02-03T04:05:06.000Z",)"
                                     R"("deleted_at":"2026-02-03T04:05:06.000Z","shu":7})");
  EXPECT_FALSE(softDeletedRow(*deleted, "2026-03-01T00:00:00.000Z")) << "a tombstone is not deleted again";
  EXPECT_FALSE(softDeletedRow(Json(nullptr), "2026-03-01T00:00:00.000Z"));
  auto blank = softDeletedRow(Json::parse(R"({"id":"rec.2","deleted_at":""})"), "2026-03-01T00:00:00.000Z");
  ASSERT_TRUE(blank) << "a blank deletion time is a live record";
  EXPECT_EQ((*blank)["deleted_at"], "2026-03-01T00:00:00.000Z");
}

TEST(PresetRows, OnlyIdsBeginningWithThePrefixArePreset) {
  // Only positions 0 and 1 qualify: the others have the prefix further in, a capital letter, no
  // dot, no text or nothing at all.
  Json ids = Json::array({"stress.1", "stress.builtin.a", "rec.stress.1", "Stress.1", "stress", nullptr, ""});
  EXPECT_EQ(callApi("presetRowPositions", {{"ids", ids}}), (Json{{"ok", true}, {"value", {0, 1}}}));
}

}  // namespace
}  // namespace veydra::core::records
