/*
 * Tests for search from single calls up to the JSON answers: plain searching and highlighting,
 * views and facts listed in a fixture table, sibling lookups, request parsing and a typed run of
 * queries. The table tests load a new RecordIndex for each row, turn its answer into Json and hand
 * it to matchesSubset, which walks the expected value and reports the path of the first mismatch.
 * An index is loaded before it is asked. The typed run instead keeps one index through many
 * queries and a second load, and holds it to the answers of new ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/api/api.h"
#include "core/common/utf.h"
#include "core/search/highlight.h"
#include "core/search/keywords.h"
#include "core/search/record_index.h"
#include "core/search/search_json.h"
#include "core/tests/fixtures.h"

namespace veydra::core::search {

using records::Record;

namespace {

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
  // All 200 records share one id and one content, so this count also shows that equal records are
  // not merged.
  EXPECT_EQ(searchRecords(records, query).size(), 200u);
  auto segments = highlightSegments(records[0].content, query);
  // The repeated keyword marks its place once: "两只", "鸟飞", "走了". The assertion stops the test
  // before segments[1] could be read out of range.
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[1].text, "鸟飞");
}

TEST(Search, HighlightNeverCutsInsideACharacter) {
  // Every segment must be valid on its own: its UTF-16 round trip is exact.
  std::string text = "🐦a😀🐦b鸟😀";
  // The last query is only the first two bytes of a four-byte character. Both 🐦 and 😀 begin with
  // these bytes, so matching byte by byte would split them.
  for (const char* query : {"🐦", "😀🐦", "a鸟", "🦅b", "\xF0\x9F"}) {
    std::string joined;
    for (const auto& s : highlightSegments(text, query)) {
      EXPECT_EQ(toUtf8(toUtf16(s.text)), s.text) << query;
      joined += s.text;
    }
    // Joined in order, the segments give back the whole text, so nothing is dropped, repeated or
    // moved.
    EXPECT_EQ(joined, text) << query;
  }
}

}  // namespace
}  // namespace veydra::core::search

namespace veydra::core::search {
namespace {

// Expected values list only the members a case is about: objects match when
// every listed member matches, lists when they have the same length and match
// item by item. rowCount and sectionRows count what was answered.
::testing::AssertionResult matchesSubset(const Json& actual, const Json& expected, const std::string& path) {
  if (expected.is_object()) {
    if (!actual.is_object()) return ::testing::AssertionFailure() << path << " is not an object: " << actual.dump();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      Json value;
      // rowCount and sectionRows are computed from the answer, not looked up in it. at() throws
      // when "rows" or "sections" is absent, which also fails the test.
      if (it.key() == "rowCount") {
        value = actual.at("rows").size();
      } else if (it.key() == "sectionRows") {
        std::size_t n = 0;
        for (const Json& s : actual.at("sections")) n += s.at("rows").size();
        value = n;
      } else if (!actual.contains(it.key())) {
        return ::testing::AssertionFailure() << path << "." << it.key() << " is missing";
      } else {
        // The contains() check has to come first, because operator[] on a const Json must not be
        // given a missing key.
        value = actual[it.key()];
      }
      // The path grows with the depth, as in "view.rows[0].tier", so a failure names the exact
      // member.
      auto r = matchesSubset(value, it.value(), path + "." + it.key());
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (expected.is_array()) {
    // Equal lengths keep actual[i] in range below, and let an empty expected list match only an
    // empty one.
    if (!actual.is_array() || actual.size() != expected.size())
      return ::testing::AssertionFailure() << path << ": " << actual.dump() << " vs " << expected.dump();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      auto r = matchesSubset(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  // Plain values must be equal. An expected null needs the member present and null; a left-out
  // member has already failed above.
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << ": " << actual.dump() << " vs " << expected.dump();
}

TEST(RecordIndexFixture, ViewsAnswerAsListed) {
  const Json fixture = testing::loadFixture("search.json");
  for (const Json& row : fixture.at("views")) {
    RecordIndex index;
    index.load(records::recordsFromJson(row.at("records")));
    // The request is read through from_json and the view written through to_json, so each row
    // tests both conversions too.
    EXPECT_TRUE(matchesSubset(Json(index.view(row.at("request").get<ViewRequest>())), row.at("expected"), "view"))
        << row.at("note").get<std::string>();
  }
}

TEST(RecordIndexFixture, FactsAnswerAsListed) {
  const Json fixture = testing::loadFixture("search.json");
  for (const Json& row : fixture.at("facts")) {
    RecordIndex index;
    index.load(records::recordsFromJson(Json::array({row.at("record")})));
    EXPECT_TRUE(matchesSubset(Json(*index.facts(0)), row.at("expected"), "facts")) << row.at("note").get<std::string>();
  }
}

TEST(RecordIndex, SiblingLinksAndDrawerNumbersNamePositions) {
  RecordIndex index;
  index.load(records::recordsFromJson(Json::parse(R"([
    {"id":"rec.self","shu":7,"source":"澳门 01.02.03.04.05.06.07","occurred_at":"2026-12-09T12:00:00.000Z"},
    {"id":"rec.new3","shu":3,"source":"澳门 01.02.03.04.05.06.07","occurred_at":"2026-12-08T12:00:00.000Z"},
    {"id":"rec.any3","shu":3,"source":"福术平码 03","occurred_at":"2026-12-07T12:00:00.000Z"}])")));
  // rec.any3 also has number 3 but another source text, so it gets no link, while rec.self is
  // listed among its own siblings.
  EXPECT_EQ(siblingLinksJson(index.siblingLinks(std::string("澳门 01.02.03.04.05.06.07"))),
            Json::parse(R"({"7":{"id":"rec.self","i":0},"3":{"id":"rec.new3","i":1}})"));
  // With rec.new3 excepted, the next record numbered 3 is at position 2, though its source
  // differs. No other record has number 7, hence -1.
  EXPECT_EQ(index.firstOtherWithNumber(3, "rec.new3"), 2);
  EXPECT_EQ(index.firstOtherWithNumber(7, "rec.self"), -1);
}

TEST(RecordIndex, BadRequestMembersAreRefused) {
  EXPECT_THROW(Json::parse(R"({"limit":"50"})").get<ViewRequest>(), std::invalid_argument);
  EXPECT_EQ(Json::parse(R"({"query":null})").get<ViewRequest>().query, "");
}

// One index asked a typed sequence (each query growing or shrinking the last)
// answers as a fresh index asked each query alone, also after a reload.
TEST(RecordIndex, TypedSequenceAnswersAsFreshIndexes) {
  // rec.b and rec.d share one time, so the order of ties is compared as well. rec.e is deleted
  // although its content fits several of the queries.
  const Json first = Json::parse(R"([
    {"id":"rec.a","shu":5,"content":"两只鸟飞走了","occurred_at":"2026-12-01T12:00:00.000Z"},
    {"id":"rec.b","shu":12,"content":"门口喜鹊飞来","occurred_at":"2026-12-05T12:00:00.000Z"},
    {"id":"rec.c","shu":50,"content":"鸟在门口","source":"澳门平码 50","occurred_at":"2026-12-03T12:00:00.000Z"},
    {"id":"rec.d","shu":21,"content":"飞走的是白鹭","occurred_at":"2026-12-05T12:00:00.000Z"},
    {"id":"rec.e","shu":1,"content":"鸟飞走 05","deleted_at":"2026-12-06T12:00:00.000Z"}])");
  const Json second = Json::parse(R"([
    {"id":"rec.f","shu":2,"content":"门口没有鸟","occurred_at":"2026-12-07T12:00:00.000Z"},
    {"id":"rec.g","shu":5,"content":"飞","occurred_at":"2026-12-08T12:00:00.000Z"}])");
  // Queries grow, shrink, jump to unrelated words and mix digits with text. The closing "" is also
  // what precedes the first query after the reload.
  const std::vector<std::string> typed = {"鸟",     "鸟飞", "鸟飞走", "鸟飞",  "飞", "飞走", "门", "门口",
                                          "门口喜", "0",    "05",     "05 鸟", "1",  "12",   ""};
  auto shape = [](const Json& v) {
    Json rows = Json::array();
    // The defaults let views without rows, tiers or tierCounts be compared instead of throwing.
    for (const Json& r : v.value("rows", Json::array())) rows.push_back({r.at("id"), r.value("tier", 0)});
    return Json{{"total", v.at("total")}, {"tiers", v.value("tierCounts", Json())}, {"rows", rows}};
  };
  // Declared outside both loops so that whatever it keeps between queries meets the next query and
  // the second load.
  RecordIndex typing;
  for (const Json* records : {&first, &second}) {
    typing.load(records::recordsFromJson(*records));
    for (const std::string& q : typed) {
      ViewRequest request;
      request.query = q;
      request.mode = "rows";
      // Above the five records of the larger list, so the limit cuts no row from the comparison.
      request.limit = 10;
      RecordIndex fresh;
      fresh.load(records::recordsFromJson(*records));
      EXPECT_EQ(shape(Json(typing.view(request))), shape(Json(fresh.view(request)))) << q;
    }
  }
}

}  // namespace
}  // namespace veydra::core::search
