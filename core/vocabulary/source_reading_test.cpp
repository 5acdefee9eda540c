/*
 * Checks the source parser and the helpers around it. Fixture tables come first: each row's input
 * goes through the function under test and the result is compared with the row's expected value.
 * The later tests build their texts by hand to cover round trips, malformed bytes, the cut at the
 * unit limit and texts that name no type.
 */
#include "core/vocabulary/source_reading.h"

#include <gtest/gtest.h>

#include "core/common/utf.h"
#include "core/vocabulary/number_limits.h"
#include "core/vocabulary/vocabulary_fixture.h"
#include "core/vocabulary/vocabulary_json.h"

namespace veydra::core::vocabulary {
namespace {

using vocabulary_testing::sourceOf;
using vocabulary_testing::table;

TEST(SourceReading, FixtureTable) {
  for (const auto& row : table("parseSource")) {
    auto reading = parseSource(sourceOf(row), shuOfJson(row["shu"]));
    // Compared as JSON text: key order and nulls are part of the answer.
    EXPECT_EQ(toCompactJson(sourceReadingToJson(reading)), toCompactJson(row["expected"]))
        << row["note"].get<std::string>();
  }
}

TEST(SourceReading, ReadingRoleTable) {
  for (const auto& row : table("readingRole")) {
    // A row gives either a source to parse or a ready-made reading, which reaches readingRole
    // without going through parseSource.
    std::optional<SourceReading> reading = row.contains("source") ? parseSource(sourceOf(row), shuOfJson(row["shu"]))
                                                                  : sourceReadingFromJson(row["reading"]);
    auto role = readingRole(reading);
    Json got = role ? Json(std::string(numberRoleInfo(*role).key)) : Json(nullptr);
    EXPECT_EQ(got, row["expected"]) << row["note"].get<std::string>();
  }
}

TEST(SourceReading, HitStatusTable) {
  // Indexed by the value of Kind, so the names must keep the enumerators' order.
  static constexpr const char* kKinds[] = {"miss", "role", "position"};
  for (const auto& row : table("hitStatus")) {
    HitStatus status = hitStatus(parseSource(sourceOf(row), shuOfJson(row["shu"])));
    const Json& want = row["expected"];
    EXPECT_EQ(kKinds[static_cast<int>(status.kind)], want["kind"].get<std::string>()) << row.dump();
    EXPECT_EQ(status.role ? Json(std::string(numberRoleInfo(*status.role).key)) : Json(nullptr), want["role"]);
    // A position counts only for kPosition; for the other kinds its default 0 is compared as null.
    EXPECT_EQ(status.kind == HitStatus::Kind::kPosition ? Json(status.position) : Json(nullptr), want["position"]);
  }
}

TEST(SourceReading, ComposeSourceTable) {
  for (const auto& row : table("composeSource")) {
    auto type = lotteryTypeFromKey(row["type"].get<std::string>());
    auto role = numberRoleFromKey(row["role"].get<std::string>());
    ASSERT_TRUE(type && role) << row.dump();
    EXPECT_EQ(composeSource(*type, *role, row["number"].get<int>()), row["expected"].get<std::string>());
  }
}

// Ties composeSource to parseSource over every number the table allows. The role form accepts 1 to
// 49, so a table limit raised above 49 would fail here until the parser's bound moves too.
TEST(SourceReading, EveryComposedSourceReadsBackInRoleForm) {
  for (const auto& type : kLotteryTypes) {
    for (const auto& role : kNumberRoles) {
      for (int n : numberRange(type.type, role.role)) {
        std::string text = composeSource(type.type, role.role, n);
        auto reading = parseSource(text, n);
        ASSERT_TRUE(reading) << text;
        EXPECT_EQ(reading->type, type.label) << text;
        EXPECT_EQ(reading->role, role.role) << text;
        EXPECT_EQ(reading->draw, text);
        EXPECT_EQ(reading->numbers, std::vector<int>{n});
        // A role-form reading holds one number, so a hit is at index 0.
        EXPECT_EQ(reading->hitIndex, 0) << text;
        EXPECT_EQ(readingRole(reading), role.role) << text;
      }
    }
  }
}

TEST(SourceReading, TypeKeyOfTable) {
  for (const auto& row : table("typeKeyOf")) {
    std::optional<LotteryType> type;
    // Input that is not a string leaves type empty and is expected to read as null.
    if (row["input"].is_string()) type = typeKeyOf(row["input"].get<std::string>());
    Json got = type ? Json(std::string(lotteryTypeInfo(*type).key)) : Json(nullptr);
    EXPECT_EQ(got, row["expected"]) << row["input"].dump();
  }
}

TEST(SourceReading, InvalidUtf8CountsOneUnitPerBadByte) {
  // Two stray bytes stand where two characters would: still 16 units away.
  std::string text = "澳门\xff\xfe十一二三四五六七八九十甲特码05";
  // 澳门 starts at unit 0, the two bad bytes take units 2 and 3, twelve characters follow, and 特码
  // starts at 16, the largest distance allowed.
  auto reading = parseSource(text, 5);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->type, "澳术");
  // A third bad byte moves 特码 to 17. The scan takes 澳门 as one word, so 门 at unit 1 is not tried
  // alone, although it would be within reach.
  EXPECT_FALSE(parseSource("澳门\xff\xfe\xfd十一二三四五六七八九十甲特码05", 5));
  EXPECT_FALSE(parseSource("\xe6\xbe", 5));  // a cut character alone
}

TEST(SourceReading, EncodedLoneSurrogateIsOneUnit) {
  // What the WebAssembly bridge hands over for a lone surrogate of a JS string.
  auto reading = parseSource("\xed\xa0\x80澳门特码05", 5);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->back, std::vector<int>{5});
}

TEST(SourceReading, ThePrefixDecodedIsTheWholeTextCut) {
  // The explicit length keeps the zero byte and the b after it, which a plain literal would lose.
  const std::string texts[] = {"abc",          "澳门特码05",          "😀a😀", "\xff\xe6\xbe澳\xed\xa0\x80x",
                               "\xf0\x9f\x98", std::string("a\0b", 3)};
  for (const auto& t : texts) {
    std::u16string whole = toUtf16(t);
    // The limit runs one past the end to cover a prefix longer than the text. In "😀a😀" a limit of
    // 1 splits the first surrogate pair and must keep its high half.
    for (std::size_t n = 0; n <= whole.size() + 1; ++n) EXPECT_EQ(toUtf16Prefix(t, n), whole.substr(0, n)) << n;
  }
}

// A role word anywhere in the text read would force the role form, so a draw with no role shows
// that the 特码 at the far end was not seen.
TEST(SourceReading, AHugeSourceIsReadOnlyAtItsStart) {
  std::string big = "澳门 01.02.03.04";
  big.append(1 << 20, 'x');
  big += "特码05";
  auto reading = parseSource(big, 4);
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->draw, "01.02.03.04");
  EXPECT_FALSE(reading->role);
}

// Dots alone hold no digits and nines alone no separator, so neither forms a run; the last text
// has a run of six numbers but no type word near it.
TEST(SourceReading, SourcesOfOnlyDigitsAndSeparatorsNeedAType) {
  EXPECT_FALSE(parseSource(std::string(5000, '.'), 1));
  EXPECT_FALSE(parseSource(std::string(5000, '9'), 99));
  EXPECT_FALSE(parseSource("1.2.3.4.5.6", 1));
}

}  // namespace
}  // namespace veydra::core::vocabulary
