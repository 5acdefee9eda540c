/*
 * Tests the stored prediction documents, the packed candidate rows and the slot map. The cases of
 * predictions.json drive two of the tests: one reads back what operations wrote, the other
 * compares packed rows with records against the same expected answer. The remaining tests build
 * their own input to pin down repeated ids, the packed syntax and the order of slots after an
 * erase.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/api/api.h"
#include "core/common/utf.h"
#include "core/predictions/candidates.h"
#include "core/predictions/operations.h"
#include "core/predictions/predictions_json.h"
#include "core/tests/fixtures.h"
#include "core/vocabulary/vocabulary_fixture.h"

namespace veydra::core::predictions {
namespace {

// The fixture is loaded on first use and kept for the whole run, so the references handed out stay
// valid.
const Json& cases() {
  static const Json fixture = testing::loadFixture("predictions.json");
  return fixture.at("cases");
}

// What a changing operation writes must read back as what it meant to keep.
TEST(PredictionFixtures, WrittenDocumentsReadBackUnchanged) {
  for (const Json& c : cases()) {
    const Json& expected = c.at("expected");
    // at() throws if a member is missing, whereas operator[] on a const Json requires it to exist;
    // the checks here make the plain indexing below valid.
    if (!expected.at("ok").get<bool>() || !expected.at("value").is_object()) continue;
    const Json& value = expected["value"];
    if (!value.contains("writes")) continue;
    SCOPED_TRACE(c.at("note").get<std::string>());
    const Json& writes = value["writes"];
    if (writes.at("predictions").is_string()) {
      std::string text = writes["predictions"].get<std::string>();
      // Every written element passes the read check.
      EXPECT_EQ(readPredictions(text).size(), Json::parse(text).size());
    }
    if (writes.at("choices").is_string()) {
      std::string text = writes["choices"].get<std::string>();
      // Comparing whole texts also covers the order of entries and slots, which a count would
      // miss.
      EXPECT_EQ(writeChoices(readChoices(text)), text);
    }
  }
}

TEST(PredictionDocuments, TenThousandElementsWithRepeatsReadOncePerId) {
  Json list = Json::array();
  for (int i = 0; i < 10000; ++i) {
    char at[32];
    // The time grows with i: 4999 gives 00:00:04.999Z and its repeat 9999 gives 00:00:09.999Z. All
    // texts have the same width, so text order is time order.
    std::snprintf(at, sizeof at, "2026-01-01T00:00:%02d.%03dZ", (i / 1000) % 60, i % 1000);
    // The special pair is 1 + i % 12 beside 12, except that a remainder of 11 would give 12 twice,
    // so it becomes 12 and 1.
    list.push_back({{"id", "pred." + std::to_string(i % 5000)},
                    {"type", "dlt"},
                    {"flat", {1, 2, 3, 4, 5}},
                    {"special", {1 + i % 12, i % 12 == 11 ? 1 : 12}},
                    {"created_at", at}});
  }
  auto read = readPredictions(toCompactJson(list));
  ASSERT_EQ(read.size(), 5000u);
  // The first of each id is the one with the earlier time, so the newest kept is 4999.
  EXPECT_EQ(read.front().id, "pred.4999");
  EXPECT_EQ(read.back().id, "pred.0");
}

// The packed rows the screen sends give the same candidates as the records.
TEST(PredictionCandidatesPacked, AnswerAsTheRecordsOfTheFixture) {
  for (const Json& c : cases()) {
    if (c.at("op") != "predictionCandidates") continue;
    std::u16string packed;
    // Appends one packed field: "~" for anything but a text, else the length, a colon and the
    // text. The length counts UTF-16 units, so the conversion comes first.
    auto field = [&](const Json& v) {
      if (!v.is_string()) return packed += u"~", void();
      std::u16string t = toUtf16(v.get<std::string>());
      packed += toUtf16(std::to_string(t.size())) + u":" + t;
    };
    std::vector<records::Record> records;
    for (const Json& row : c.at("args").at("records")) {
      records.push_back(records::recordFromJson(row));
      field(row.value("source", Json()));
      // A number is packed as its JSON text, so 5 becomes "1:5". The four fields must go in as
      // source, shu, occurred_at, deleted_at.
      const Json shu = row.value("shu", Json());
      field(shu.is_number() ? Json(shu.dump()) : Json());
      field(row.value("occurred_at", Json()));
      field(row.value("deleted_at", Json()));
    }
    // Declared outside the if so that the zone stays in force until the end of the pass, over both
    // indexes and the times they print.
    std::optional<vocabulary_testing::ScopedTimeZone> zone;
    if (c.contains("tz")) zone.emplace(c["tz"].get<std::string>());
    CandidateIndex fromRecords(records);
    CandidateIndex fromPacked(candidateRowsOfPacked(packed));
    Prediction p = predictionFromJson(c.at("args").at("prediction"));
    EXPECT_EQ(slotCandidatesJson(fromPacked, p), c.at("expected").at("value"));
    EXPECT_EQ(slotCandidatesJson(fromRecords, p), c.at("expected").at("value"));
  }
}

TEST(PredictionCandidatesPacked, ReadsNumbersAsWholeNumbersOnlyAndRefusesBrokenText) {
  // Four fields per row with nothing between them: in the first, "05" ends the seven-unit source
  // and "1:5" is the next field, followed by two absent ones.
  auto rows = candidateRowsOfPacked(
      u"7:澳术平码 051:5~~"
      u"~3:5.5~~"
      u"~2:-7~10:2026-12-01");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].source, std::optional<std::string>("澳术平码 05"));
  EXPECT_EQ(rows[0].shu, 5);
  EXPECT_FALSE(rows[0].deleted);
  EXPECT_EQ(rows[1].shu, std::nullopt);
  EXPECT_EQ(rows[2].shu, -7);
  EXPECT_TRUE(rows[2].deleted);
  // The length announces 40 units but only five follow.
  EXPECT_THROW(candidateRowsOfPacked(u"40:short"), std::invalid_argument);
}

TEST(PredictionChoicesMap, ErasingKeepsTheOthersInOrderAndFindable) {
  Slots slots;
  slots.set("flat-0", "a").set("flat-1", "b").set("flat-2", "c").set("special-0", "d");
  EXPECT_TRUE(slots.erase("flat-1"));
  EXPECT_FALSE(slots.erase("flat-1"));
  // Setting an erased slot again puts it at the end, not back in its old place.
  slots.set("flat-1", "e");
  std::string order;
  for (const auto& [k, v] : slots) order += k + "=" + v + " ";
  EXPECT_EQ(order, "flat-0=a flat-2=c special-0=d flat-1=e ");
  ASSERT_NE(slots.find("special-0"), nullptr);
  EXPECT_EQ(*slots.find("special-0"), "d");
}

}  // namespace
}  // namespace veydra::core::predictions
