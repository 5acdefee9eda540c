#include <gtest/gtest.h>

#include <string>

#include "core/api/api.h"
#include "core/common/utf.h"
#include "core/search/highlight.h"
#include "core/search/keywords.h"
#include "core/tests/fixtures.h"

namespace veydra::core {
namespace {

// Every row of the shared table goes through the named operation, the same
// door the interface uses.
TEST(SearchFixture, EveryCaseAnswersAsListed) {
  const Json fixture = testing::loadFixture("search.json");
  for (const Json& row : fixture.at("cases")) {
    SCOPED_TRACE(row.at("op").get<std::string>() + ": " + row.at("note").get<std::string>());
    Json answer = callApi(row.at("op").get<std::string>(), row.at("args"));
    ASSERT_TRUE(answer.at("ok").get<bool>()) << answer.dump();
    EXPECT_EQ(answer.at("value"), row.at("expected"));
  }
}

Record recordWith(int shu, std::string content) {
  Record r;
  r.id = "rec.a";
  r.shu = shu;
  r.content = std::move(content);
  return r;
}

TEST(Search, LongQueryOfManyKeywordsAnswersWithoutError) {
  std::string query;
  for (int i = 0; i < 1000; ++i) query += "鸟飞 ";  // 5,000 characters
  std::vector<Record> records(200, recordWith(5, "两只鸟飞走了"));
  EXPECT_EQ(searchRecords(records, query).size(), 200u);
  auto segments = highlightSegments(records[0].content, query);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[1].text, "鸟飞");
}

TEST(Search, HighlightNeverCutsInsideACharacter) {
  // Every segment must be valid on its own: its UTF-16 round trip is exact.
  std::string text = "🐦a😀🐦b鸟😀";
  for (const char* query : {"🐦", "😀🐦", "a鸟", "🦅b", "\xF0\x9F"}) {
    std::string joined;
    for (const auto& s : highlightSegments(text, query)) {
      EXPECT_EQ(toUtf8(toUtf16(s.text)), s.text) << query;
      joined += s.text;
    }
    EXPECT_EQ(joined, text) << query;
  }
}

}  // namespace
}  // namespace veydra::core
