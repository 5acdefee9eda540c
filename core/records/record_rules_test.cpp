// The record rules the interface's store calls: saving a row, repairing day
// times, sample rows, tags by name and the deployment suffix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/common/utf.h"
#include "core/records/day_precision.h"
#include "core/records/key_suffix.h"
#include "core/records/record_order.h"
#include "core/records/record_save.h"
#include "core/records/sample_records.h"
#include "core/records/tag_names.h"
#include "core/records/validation.h"
#include "core/tests/fixtures.h"

namespace veydra::core::records {
namespace {

// Packs one field the way readPackedField expects it. The length is taken after the conversion to
// UTF-16, so "鸟" becomes "1:鸟" although it has three bytes in UTF-8.
std::u16string packedField(const Json& v) {
  if (!v.is_string()) return u"~";
  std::u16string text = toUtf16(v.get<std::string>());
  return toUtf16(std::to_string(text.size())) + u":" + text;
}

// The form's own check refuses exactly what saving refuses, except a record
// that is gone, which only the store can know.
TEST(SaveRecord, FieldsCheckAgreesWithSaving) {
  auto cases = testing::casesOf("records.json", "saveRecordRow");
  ASSERT_FALSE(cases.empty());
  for (const Json& c : cases) {
    SCOPED_TRACE(c["note"].get<std::string>());
    Json fields = testing::expandArgs(c["args"])["fields"];
    const Json& expected = c["expected"];
    bool refusedForFields = !expected["ok"].get<bool>() && expected["error"] != kMessageRecordMissing;
    EXPECT_EQ(recordFieldsError(fields), refusedForFields ? expected["error"].get<std::string>() : "");
  }
}

TEST(DayPrecision, PackedRowsGiveTheSameRepairs) {
  std::u16string packed;
  std::vector<std::pair<std::size_t, std::string>> expected;
  // The day a time falls on depends on the zone, so the zone is fixed for the whole test and cases
  // made for other zones are skipped.
  testing::ScopedTimeZone zone("Asia/Shanghai");
  std::size_t i = 0;
  for (const Json& c : testing::casesOf("records.json", "repairDayPrecision")) {
    if (c["tz"] != "Asia/Shanghai") continue;
    const Json& row = c["args"]["rows"][0];
    packed += packedField(row.value("occurred_precision", Json(nullptr))) +
              packedField(row.value("occurred_at", Json(nullptr)));
    for (const Json& repair : c["expected"]["value"])
      expected.emplace_back(i, repair["occurred_at"].get<std::string>());
    // Counts packed rows only, so the positions in expected match those in the packed text even
    // when cases were skipped before.
    ++i;
  }
  // Without this, a table with no Shanghai case would compare two empty lists and pass.
  ASSERT_GT(i, 0u);
  EXPECT_EQ(dayPrecisionRepairsOfPacked(packed), expected);
  // A row here takes two fields, precision and time; this text ends after the first.
  EXPECT_THROW(dayPrecisionRepairsOfPacked(u"3:day"), std::invalid_argument);
}

TEST(DayPrecision, RepairedTimeIsStable) {
  testing::ScopedTimeZone zone("Asia/Shanghai");
  // 20:00 UTC on 31 December is 04:00 on 1 January in Shanghai, so the repaired time belongs to 1
  // January. 12:00 UTC is 20:00 there on the same day, which is why a second pass finds nothing to
  // change.
  Json row = Json::parse(R"({"occurred_at":"2026-12-31T20:00:00.000Z","occurred_precision":"day"})");
  auto once = repairedDayTime(row);
  ASSERT_TRUE(once.has_value());
  EXPECT_EQ(*once, "2027-01-01T12:00:00.000Z");
  row["occurred_at"] = *once;
  EXPECT_FALSE(repairedDayTime(row).has_value());
}

TEST(SampleRecords, RowsAreAMinuteApartInTableOrder) {
  std::vector<std::string> ids;
  for (int i = 0; i < 9; ++i) ids.push_back("rec." + std::to_string(i));
  Json rows = sampleRecordRows(parseIsoTimestamp("2026-01-01T00:10:00.000Z").value(), ids);
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0].dump(),
            R"({"id":"rec.0","content":"首次打开窗户飞向9位两只鸟马路对面近处","source":null,"shu":18,)"
            R"("occurred_at":null,"occurred_precision":"day","derivation":null,"tag_ids":[],"symbol_ids":[],)"
            R"("gua_ids":[],"created_at":"2026-01-01T00:10:00.000Z","updated_at":"2026-01-01T00:10:00.000Z",)"
            R"("deleted_at":null})");
  // Later rows are older: row 8 lies eight minutes before the given time, 00:10 less 8 giving
  // 00:02.
  EXPECT_EQ(rows[8]["created_at"], "2026-01-01T00:02:00.000Z");
  EXPECT_EQ(rows[8]["content"], "从二位飞来7位，两只白鹭鸟为跟前为27号飞向6位");
  EXPECT_EQ(rows[8]["shu"], 26);
  // One id for nine samples is refused instead of giving a shorter list.
  EXPECT_THROW(sampleRecordRows(0, {"rec.1"}), std::invalid_argument);
}

TEST(TagsByName, RunningOutOfIdsIsAnError) {
  // Two new names need two ids and only one is supplied.
  EXPECT_THROW(planTagsByName({}, {"a", "b"}, "n", {"tag.1"}), std::invalid_argument);
}

TEST(KeySuffix, LatestPageAddsOneLowercaseV) {
  EXPECT_EQ(keySuffixOfPath("/kqalm/latest/", "1.1.0"), "--v1.1.0");
  EXPECT_EQ(keySuffixOfPath("/kqalm/latest/", "v1.1.0"), "--v1.1.0");
  // Only a lowercase v counts as already there, so a capital V is kept and still gets one in
  // front.
  EXPECT_EQ(keySuffixOfPath("/kqalm/latest/", "V1"), "--vV1");
}

TEST(RecordOrder, PackedKeysGiveTheSameOrderAsWholeRows) {
  auto groups = testing::casesOf("records.json", "sortRecordIds");
  ASSERT_FALSE(groups.empty());
  for (const Json& c : groups) {
    const Json& rows = c["args"]["records"];
    std::u16string packed;
    for (const auto& row : rows)
      packed += packedField(row.value("occurred_at", Json(nullptr))) + packedField(row["created_at"]) +
                packedField(row["id"]);
    std::vector<std::string> ids;
    // The sort answers positions, which are turned back into ids to compare with the table.
    for (auto i : standardOrderOfPacked(packed)) ids.push_back(rows[i]["id"].get<std::string>());
    EXPECT_EQ(Json(ids), c["expected"]["value"]) << c["note"];
  }
}

TEST(RecordOrder, EqualRowsKeepTheirPlaceAndBadPackingIsRefused) {
  // Rows 0 and 1 are both created "a" with id "x" and keep their order; row 2 occurred "b", and
  // the later time comes first.
  EXPECT_EQ(standardOrderOfPacked(u"~1:a1:x~1:a1:x1:b~0:"), (std::vector<std::size_t>{2, 0, 1}));
  EXPECT_EQ(standardOrderOfPacked(u""), std::vector<std::size_t>{});
  // In turn: no id field, a length past the end, no length at all, two fields instead of three,
  // and a length without its colon.
  for (std::u16string_view bad : {u"~1:a", u"5:ab", u"x", u"~~", u"1a"})
    EXPECT_THROW(standardOrderOfPacked(bad), std::invalid_argument) << toUtf8(bad);
}

}  // namespace
}  // namespace veydra::core::records
