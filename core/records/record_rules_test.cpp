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
#include "core/tests/fixtures.h"

namespace veydra::core::records {
namespace {

const Json& table(const char* name) {
  static const Json fixture = testing::loadFixture("records.json");
  return fixture.at(name);
}

// Sets TZ for one scope and puts the old value back.
class ZoneScope {
 public:
  explicit ZoneScope(const std::string& zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~ZoneScope() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

std::u16string packedField(const Json& v) {
  if (!v.is_string()) return u"~";
  std::u16string text = toUtf16(v.get<std::string>());
  return toUtf16(std::to_string(text.size())) + u":" + text;
}

TEST(SaveRecord, FixtureTable) {
  for (const auto& row : table("saveRecord")) {
    Json fields = row["fields"];
    if (row.contains("repeatContent")) {
      std::string s;
      for (int i = 0; i < row["repeatContent"].get<int>(); ++i) s += fields["content"].get<std::string>();
      fields["content"] = s;
    }
    const Json existing = row.value("existing", Json(nullptr));
    auto r = saveRecordRow(fields, existing.is_null() ? nullptr : &existing, row["editing"].get<bool>(),
                           row["now"].get<std::string>(), row.value("newId", ""));
    if (row.contains("error")) {
      EXPECT_FALSE(r.ok) << row["note"];
      EXPECT_EQ(r.error, row["error"].get<std::string>()) << row["note"];
      EXPECT_EQ(recordFieldsError(fields).empty(), row["error"] == "这条记录不存在（可能已被删除）") << row["note"];
    } else {
      ASSERT_TRUE(r.ok) << row["note"] << ": " << r.error;
      // Compared as text so that key order counts too.
      EXPECT_EQ(r.value->dump(), row["row"].dump()) << row["note"];
    }
  }
}

TEST(DayPrecision, FixtureTableAcrossZones) {
  for (const auto& row : table("repairDayPrecision")) {
    ZoneScope zone(row["tz"].get<std::string>());
    auto got = repairedDayTime(row["row"]);
    if (row["expected"].is_null()) {
      EXPECT_FALSE(got.has_value()) << row.dump() << " gave " << got.value_or("");
    } else {
      ASSERT_TRUE(got.has_value()) << row.dump();
      EXPECT_EQ(*got, row["expected"].get<std::string>()) << row.dump();
    }
  }
}

TEST(DayPrecision, PackedRowsGiveTheSameRepairs) {
  std::u16string packed;
  std::vector<std::pair<std::size_t, std::string>> expected;
  ZoneScope zone("Asia/Shanghai");
  std::size_t i = 0;
  for (const auto& row : table("repairDayPrecision")) {
    if (row["tz"] != "Asia/Shanghai") continue;
    packed += packedField(row["row"].value("occurred_precision", Json(nullptr))) +
              packedField(row["row"].value("occurred_at", Json(nullptr)));
    if (row["expected"].is_string()) expected.emplace_back(i, row["expected"].get<std::string>());
    ++i;
  }
  EXPECT_EQ(dayPrecisionRepairsOfPacked(packed), expected);
  EXPECT_THROW(dayPrecisionRepairsOfPacked(u"3:day"), std::invalid_argument);
}

TEST(DayPrecision, RepairedTimeIsStable) {
  ZoneScope zone("Asia/Shanghai");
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
  EXPECT_EQ(rows[8]["created_at"], "2026-01-01T00:02:00.000Z");
  EXPECT_EQ(rows[8]["content"], "从二位飞来7位，两只白鹭鸟为跟前为27号飞向6位");
  EXPECT_EQ(rows[8]["shu"], 26);
  EXPECT_THROW(sampleRecordRows(0, {"rec.1"}), std::invalid_argument);
}

TEST(TagsByName, FixtureTable) {
  for (const auto& row : table("planTagsByName")) {
    auto plan = planTagsByName(row["existing"], row["names"], row["now"].get<std::string>(),
                               row["newIds"].get<std::vector<std::string>>());
    Json ids = Json::array();
    for (const auto& [name, id] : plan.ids) ids.push_back(Json::array({name, id}));
    EXPECT_EQ(ids, row["ids"]) << row["note"];
    EXPECT_EQ(plan.created.dump(), row["created"].dump()) << row["note"];
  }
}

TEST(TagsByName, RunningOutOfIdsIsAnError) {
  EXPECT_THROW(planTagsByName(Json::array(), Json::parse(R"(["a","b"])"), "n", {"tag.1"}), std::invalid_argument);
}

TEST(KeySuffix, FixtureTable) {
  for (const auto& row : table("keySuffix")) {
    std::optional<std::string> path;
    if (row["path"].is_string()) path = row["path"].get<std::string>();
    EXPECT_EQ(keySuffixOfPath(path, row["version"].get<std::string>()), row["expected"].get<std::string>())
        << row.dump();
  }
  EXPECT_EQ(versionSegment("1.1.0"), "v1.1.0");
  EXPECT_EQ(versionSegment("v1.1.0"), "v1.1.0");
  EXPECT_EQ(versionSegment("V1"), "vV1");
}

TEST(RecordOrder, PackedKeysGiveTheSameOrderAsWholeRows) {
  for (const auto& group : table("compareRecords")) {
    std::u16string packed;
    for (const auto& row : group["records"])
      packed += packedField(row.value("occurred_at", Json(nullptr))) + packedField(row["created_at"]) +
                packedField(row["id"]);
    std::vector<std::string> ids;
    for (auto i : standardOrderOfPacked(packed)) ids.push_back(group["records"][i]["id"].get<std::string>());
    EXPECT_EQ(Json(ids), group["expected"]) << group["note"];
  }
}

TEST(RecordOrder, EqualRowsKeepTheirPlaceAndBadPackingIsRefused) {
  EXPECT_EQ(standardOrderOfPacked(u"~1:a1:x~1:a1:x1:b~0:"), (std::vector<std::size_t>{2, 0, 1}));
  EXPECT_EQ(standardOrderOfPacked(u""), std::vector<std::size_t>{});
  for (std::u16string_view bad : {u"~1:a", u"5:ab", u"x", u"~~", u"1a"})
    EXPECT_THROW(standardOrderOfPacked(bad), std::invalid_argument) << toUtf8(bad);
}

}  // namespace
}  // namespace veydra::core::records
