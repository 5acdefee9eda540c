/*
 * Runs the vocabulary operations by name through callApi and compares the answers with the shared
 * fixture table and some fixed cases. The helper value() unwraps answers that must succeed, while
 * refusals are checked on the raw envelope. One test also fills a table of its own with
 * registerApi, to learn the operation names and try each with odd arguments.
 */
#include <gtest/gtest.h>

#include "core/api/api.h"
#include "core/vocabulary/vocabulary_fixture.h"

namespace veydra::core::vocabulary {
namespace {

using vocabulary_testing::sourceOf;
using vocabulary_testing::table;

// EXPECT does not stop the test, so after a refused call this goes on and returns null. The
// failure is still recorded, even where the caller expects null.
Json value(std::string_view name, const Json& args) {
  Json answer = callApi(name, args);
  EXPECT_TRUE(answer["ok"].get<bool>()) << name << " " << answer.dump();
  return answer["value"];
}

TEST(VocabularyApi, StaticTables) {
  // The fixture's keys are the operation names, so another static table needs only a fixture entry
  // to be covered here.
  for (const auto& [name, expected] : table("tables").items()) EXPECT_EQ(value(name, Json::object()), expected) << name;
}

TEST(VocabularyApi, ParseSourceAnswersTheReadingAsCompactJson) {
  Json answer = callApi("parseSource", {{"source", "澳门 01.02.03.04.05.06.07"}, {"shu", 7}});
  // Comparing the text pins the order of the keys too. The number 7 is the seventh drawn, so
  // hitIndex, counted from 0, is 6.
  EXPECT_EQ(toCompactJson(answer["value"]), R"({"type":"澳术","draw":"01.02.03.04.05.06.07","numbers":[1,2,3,4,5,6,7],)"
                                            R"("front":[1,2,3,4,5,6],"back":[7],"hitIndex":6,"role":null})");
  for (const auto& row : table("parseSource")) {
    Json args = {{"source", sourceOf(row) ? Json(*sourceOf(row)) : Json(nullptr)}, {"shu", row["shu"]}};
    EXPECT_EQ(value("parseSource", args), row["expected"]) << row["note"].get<std::string>();
  }
}

TEST(VocabularyApi, NumberIndexHandsBackTheRowsAsGiven) {
  for (const auto& group : table("buildNumberIndex")) {
    Json index = value("buildNumberIndex", {{"records", group["records"]}});
    // ASSERT is needed here, as the loop indexes both lists by the same i.
    ASSERT_EQ(index.size(), group["expected"].size());
    for (std::size_t i = 0; i < index.size(); ++i) {
      const Json& want = group["expected"][i];
      ASSERT_EQ(index[i]["sources"].size(), want["sources"].size());
      for (std::size_t k = 0; k < want["sources"].size(); ++k) {
        const Json& row = index[i]["sources"][k]["row"];
        EXPECT_EQ(row["id"], want["sources"][k]["id"]);
        // A row that lost fields on its way through the index would be smaller. The measure is the
        // group's first record, so the records of a group need equal field counts.
        EXPECT_EQ(row.size(), group["records"][0].size());
      }
    }
    for (const auto& find : group["find"]) {
      Json entry = value(
          "findIndexEntry",
          {{"index", index}, {"type", find["type"]}, {"role", find["role"]}, {"number", find["number"]}});
      if (find["expected"].is_null()) {
        EXPECT_TRUE(entry.is_null()) << find.dump();
      } else {
        ASSERT_TRUE(entry.is_object()) << find.dump();
        // For a found entry only the number of sources is compared, not which ones.
        EXPECT_EQ(entry["sources"].size(), find["expected"].size());
      }
    }
  }
}

TEST(VocabularyApi, AnyArgumentsAnswerWithoutThrowing) {
  const Json odd[] = {Json(nullptr),
                      Json::object(),
                      Json::array(),
                      Json(5),
                      Json("x"),
                      Json{{"source", 5},
                           {"shu", "x"},
                           {"text", Json::array()},
                           {"type", "nope"},
                           {"role", 3},
                           {"number", 1e300},
                           {"value", -1},
                           {"record", "x"},
                           {"records", Json::object()},
                           {"index", 4},
                           {"timestamp", nullptr},
                           {"date", 2026},
                           {"time", 1},
                           {"reading", "x"},
                           {"symbol", 1}}};
  // Used only for its names; the calls themselves go through callApi.
  ApiTable vocabulary;
  registerApi(vocabulary);
  // Keeps the loop from passing merely because nothing was registered.
  ASSERT_GT(vocabulary.size(), 20u);
  for (const auto& [name, fn] : vocabulary) {
    (void)fn;
    for (const auto& args : odd) {
      Json answer = callApi(name, args);
      // A refusal is as good as a value here; only an exception that escapes callApi or an answer
      // without "ok" fails.
      EXPECT_TRUE(answer.contains("ok")) << name;
    }
  }
  // Mistyped values read as missing where a missing value has a meaning.
  const Json& mistyped = odd[5];
  EXPECT_EQ(value("parseSource", mistyped), nullptr);
  EXPECT_EQ(value("typeKeyOf", mistyped), nullptr);
  EXPECT_EQ(value("readingRole", mistyped), nullptr);
  EXPECT_EQ(value("hitStatus", mistyped)["kind"], "miss");
  EXPECT_EQ(value("trigramLines", mistyped), Json::array({0, 0, 0}));
  EXPECT_EQ(value("formatMonthDay", mistyped), "—");
  EXPECT_EQ(value("parseFormDate", mistyped), nullptr);
  EXPECT_EQ(value("numberRange", mistyped), Json::array());
  EXPECT_EQ(value("pad2", {{"value", -1}}), "-1");
  // 1e300 is a whole number too, but lies beyond the 9e15 limit of wholeArg.
  EXPECT_FALSE(callApi("pad2", {{"value", 1e300}})["ok"]);
}

TEST(VocabularyApi, KeysAndNumbersAreChecked) {
  // "澳术" is a label, not a key, so the strict operation refuses it.
  EXPECT_FALSE(callApi("composeSource", {{"type", "澳术"}, {"role", "flat"}, {"number", 5}})["ok"]);
  EXPECT_FALSE(callApi("composeSource", {{"type", "aomen"}, {"role", "flat"}, {"number", 5.5}})["ok"]);
  EXPECT_EQ(value("numberRange", {{"type", "nope"}, {"role", "flat"}}), Json::array());
  EXPECT_EQ(value("numberRange", {{"type", "fc"}, {"role", "special"}}).size(), 16u);
  for (const auto& row : table("numberRange")) {
    Json range = value("numberRange", {{"type", row["type"]}, {"role", row["role"]}});
    Json want = Json::array();
    // A range starts at 1 and includes `last`.
    for (int n = 1; n <= row["last"].get<int>(); ++n) want.push_back(n);
    EXPECT_EQ(range, want) << row.dump();
  }
}

}  // namespace
}  // namespace veydra::core::vocabulary
