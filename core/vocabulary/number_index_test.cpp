/*
 * Checks the number index against fixture groups and hand-built records. For each group the index
 * is built once, compared whole as JSON, and then queried through findIndexEntry. Sources are
 * turned back into record ids through the vector that was indexed, so that vector has to stay
 * unchanged until the checks are done.
 */
#include "core/vocabulary/number_index.h"

#include <gtest/gtest.h>

#include "core/vocabulary/vocabulary_fixture.h"

namespace veydra::core::vocabulary {

using records::Record;
using records::recordFromJson;

namespace {

using vocabulary_testing::table;

// Writes ids in place of positions, so expected data need not depend on where a record stands;
// records must be the list the index was built from.
Json entriesJson(const std::vector<NumberIndexEntry>& index, const std::vector<Record>& records) {
  Json out = Json::array();
  for (const auto& e : index) {
    Json sources = Json::array();
    for (const auto& s : e.sources)
      sources.push_back({{"id", records[s.record].id}, {"role", numberRoleInfo(s.role).key}, {"position", s.position}});
    out.push_back({{"type", lotteryTypeInfo(e.type).key},
                   {"role", numberRoleInfo(e.role).key},
                   {"number", e.number},
                   {"sources", sources}});
  }
  return out;
}

TEST(NumberIndex, FixtureGroups) {
  for (const auto& group : table("buildNumberIndex")) {
    std::vector<Record> records;
    for (const auto& row : group["records"]) records.push_back(recordFromJson(row));
    auto index = buildNumberIndex(records);
    EXPECT_EQ(entriesJson(index, records), group["expected"]) << group["note"].get<std::string>();

    for (const auto& find : group["find"]) {
      auto type = lotteryTypeFromKey(find["type"].get<std::string>());
      auto role = numberRoleFromKey(find["role"].get<std::string>());
      // Stops the test on an unknown key, before the optionals are dereferenced below.
      ASSERT_TRUE(type && role);
      const NumberIndexEntry* entry = findIndexEntry(index, *type, *role, find["number"].get<int>());
      // A null expectation means no entry at all, which differs from an entry with an empty source
      // list.
      if (find["expected"].is_null()) {
        EXPECT_EQ(entry, nullptr) << find.dump();
        continue;
      }
      ASSERT_NE(entry, nullptr) << find.dump();
      Json ids = Json::array();
      for (const auto& s : entry->sources) ids.push_back(records[s.record].id);
      EXPECT_EQ(ids, find["expected"]) << find.dump();
    }
  }
}

// The sources are identical and only shu differs: 5.5 and the text "5" give no integer, so the
// single entry holds just position 2.
TEST(NumberIndex, RecordsWithoutAnIntegerNumberHaveNoPlace) {
  std::vector<Record> records(3);
  records[0].source = "澳术平码 05";
  records[0].shu = 5.5;
  records[1].source = "澳术平码 05";
  records[1].shu = "5";
  records[2].source = "澳术平码 05";
  records[2].shu = 5.0;  // a whole number written as a float still counts
  auto index = buildNumberIndex(records);
  ASSERT_EQ(index.size(), 1u);
  ASSERT_EQ(index[0].sources.size(), 1u);
  EXPECT_EQ(index[0].sources[0].record, 2u);
}

}  // namespace
}  // namespace veydra::core::vocabulary
