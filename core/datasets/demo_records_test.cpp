/*
 * Checks the demonstration generator against exact output: ids, texts, tags, instants and
 * refusals. Occurrences depend on the local time zone, so a ScopedTimeZone has to be alive while
 * records are made, though not while they are examined. Cases about the usual rows take them from
 * morningRecords, which fixes instant and zone together; those about zones, missing ids or limits
 * build their own DemoOptions. Symbols and trigrams are mostly compared by name through the
 * knowledge base, which keeps its ids out of the expectations.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/datasets/demo_records.h"
#include "core/knowledge/knowledge_base.h"
#include "core/tests/fixtures.h"

namespace veydra::core::datasets {
namespace {

using testing::ScopedTimeZone;

EpochMs at(const char* iso) { return parseIsoTimestamp(iso).value(); }

// Sets every option, so when a row lacks a tag, symbol or trigram the cause is the rule for its
// index and not an id that was left out.
DemoOptions fullOptions(EpochMs now) {
  DemoOptions o;
  o.now = now;
  o.birdTag = "tag.bird";
  o.morningTag = "tag.morning";
  o.directionTag = "tag.direction";
  DemoKnowledgeIds ids = demoKnowledgeIds();
  o.symbolIds = ids.symbolIds;
  o.guaIds = ids.guaIds;
  return o;
}

// Uses EXPECT because ASSERT can only stand in a function returning void. A failed generation is
// therefore reported and yields an empty vector, so a caller that indexes the rows relies on their
// number.
std::vector<records::Record> generate(int count, const DemoOptions& o) {
  auto r = generateDemoRecords(count, o);
  EXPECT_TRUE(r.ok) << r.error;
  return r.ok ? std::move(*r.value) : std::vector<records::Record>{};
}

// `count` records as of 09:00Z on 6 December 2026, made in UTC.
std::vector<records::Record> morningRecords(int count) {
  // The zone has to be set before generating and ends with this function. The rows stay valid
  // afterwards, since their instants are already written out as UTC text.
  ScopedTimeZone utc("UTC");
  return generate(count, fullOptions(at("2026-12-06T09:00:00.000Z")));
}

// The size test comes first because the subtraction would otherwise wrap round and substr would
// throw. Comparing bytes is enough for UTF-8 endings.
bool endsWith(std::string_view s, std::string_view e) {
  return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}

TEST(DemoRecords, RecordZeroIsATaggedBirdOfThisMorning) {
  auto rows = morningRecords(1);
  ASSERT_EQ(rows.size(), 1u);
  const records::Record& r = rows[0];
  EXPECT_EQ(r.id, "stress.00000");
  EXPECT_EQ(demoSubjectOf(0), DemoSubject::kBird);
  EXPECT_EQ(r.content,
            "清晨五点四十，天刚蒙蒙亮，东边有一层鱼肚白。我打开窗户，看见两只白鹭从东南方向飞来，朝九位方向飞走。"
            "楼下早点摊刚支起来，路上还没什么人。");
  EXPECT_EQ(r.tagIds, (std::vector<std::string>{"tag.bird", "tag.morning", "tag.direction"}));
  ASSERT_EQ(r.symbolIds.size(), 1u);
  ASSERT_EQ(r.guaIds.size(), 1u);
  EXPECT_EQ(knowledge::knowledgeLookups().symbolName(r.symbolIds[0]), "天");
  EXPECT_EQ(knowledge::knowledgeLookups().guaName(r.guaIds[0]), "震");
  EXPECT_EQ(r.shu, 0);
  EXPECT_EQ(r.derivation, "按方位、只数与时辰合算，得此数。");
  // The clock time in the text is a phrase and not this instant: the content says 5:40 while the
  // record occurs at 6:40.
  EXPECT_EQ(r.occurredAt, "2026-12-06T06:40:00.000Z");
  EXPECT_EQ(r.occurredPrecision, "minute");
  EXPECT_EQ(r.source, std::nullopt);
  EXPECT_EQ(r.createdAt, "2026-12-06T09:00:00.000Z");
  EXPECT_EQ(r.updatedAt, r.createdAt);
  EXPECT_EQ(r.deletedAt, std::nullopt);
}

// Rows 0 to 2 put the phrases in three orders: time and weather first, place first, and time and
// weather followed by the place with arrival and departure told apart. Creation goes back one
// minute per record, from 09:00 to 08:58 here.
TEST(DemoRecords, TheThreeContentFormsAndTheirPhrases) {
  auto rows = morningRecords(3);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].content,
            "站在楼顶的水泥台上的时候，早上六点二十，云压得很低，像是要下雨。一只八哥在草地上低头啄食，朝马路对面飞去。"
            "对面的窗户也打开了，有人在阳台上收衣服。");
  EXPECT_EQ(rows[2].content,
            "上午八点五十，雾还没散，远处的楼只看得见轮廓。经过小区东门，三只麻雀从东南方向飞来；过了一会儿，"
            "顺着风往西北去了。手机上看时间，已经过去了一刻钟。");
  EXPECT_EQ(rows[1].createdAt, "2026-12-06T08:59:00.000Z");
  EXPECT_EQ(rows[2].createdAt, "2026-12-06T08:58:00.000Z");
}

// The number is i mod 101, so 100 is reached before the wrap: 100 gives 100, 101 gives 0 and 202
// gives 0 again. 203 rows are the fewest that contain index 202.
TEST(DemoRecords, NumbersRunFromZeroToAHundredAndAround) {
  auto rows = morningRecords(203);
  EXPECT_EQ(rows[100].shu, 100);
  EXPECT_EQ(rows[101].shu, 0);
  EXPECT_EQ(rows[202].shu, 0);
  EXPECT_EQ(rows[150].id, "stress.00150");
}

struct DayCase {
  int i;
  const char* occurredAt;
};

// Record i lies i / 3 days back at clock time i mod 3. For i = 5 that is one day back at the third
// time, 14:10. Times are not capped at `now`: records 1 and 2 occur after 09:00 on the same day.
TEST(DemoRecords, ThreeADayAtSetClockTimesGoingBack) {
  auto rows = morningRecords(7);
  for (const DayCase& c : {DayCase{0, "2026-12-06T06:40:00.000Z"}, DayCase{1, "2026-12-06T10:20:00.000Z"},
                           DayCase{2, "2026-12-06T14:10:00.000Z"}, DayCase{3, "2026-12-05T06:40:00.000Z"},
                           DayCase{4, "2026-12-05T10:20:00.000Z"}, DayCase{5, "2026-12-05T14:10:00.000Z"},
                           DayCase{6, "2026-12-04T06:40:00.000Z"}})
    EXPECT_EQ(rows[c.i].occurredAt, c.occurredAt) << c.i;
}

struct ZoneCase {
  const char* zone;
  const char* now;
  int i;
  const char* occurredAt;
};

// Both the choice of today and the clock time follow the zone. 03:00Z on 6 December is 22:00 on
// the 5th in New York, so record 0 falls on the 5th, and 06:40 there is 11:40Z. Across the spring
// change, going back in steps of 24 hours would put record 6 at 10:40Z, which is 05:40 local; the
// expected 11:40Z keeps 06:40.
TEST(DemoRecords, DaysAndClockTimesAreLocal) {
  const ZoneCase cases[] = {
      // 04:00 on 6 December in Shanghai: today there is the 6th, 06:40 local is 22:40Z the day before.
      {"Asia/Shanghai", "2026-12-05T20:00:00.000Z", 0, "2026-12-05T22:40:00.000Z"},
      {"UTC", "2026-12-05T20:00:00.000Z", 0, "2026-12-05T06:40:00.000Z"},
      {"America/New_York", "2026-12-06T03:00:00.000Z", 0, "2026-12-05T11:40:00.000Z"},
      // Across the spring change in New York (8 March 2026): the clock time stays 06:40 local.
      {"America/New_York", "2026-03-09T12:00:00.000Z", 0, "2026-03-09T10:40:00.000Z"},
      {"America/New_York", "2026-03-09T12:00:00.000Z", 3, "2026-03-08T10:40:00.000Z"},
      {"America/New_York", "2026-03-09T12:00:00.000Z", 6, "2026-03-07T11:40:00.000Z"},
      {"America/New_York", "2026-03-09T12:00:00.000Z", 8, "2026-03-07T19:10:00.000Z"},
  };
  for (const ZoneCase& c : cases) {
    // Scoped to one pass, so each case generates under its own zone. Generating i + 1 rows makes
    // record i the last one.
    ScopedTimeZone zone(c.zone);
    auto rows = generate(c.i + 1, fullOptions(at(c.now)));
    EXPECT_EQ(rows.at(c.i).occurredAt, c.occurredAt) << c.zone << " " << c.now << " record " << c.i;
  }
}

// The last index is 2999: 2999 / 3 = 999 days back, and 2999 mod 3 = 2 selects 14:10.
TEST(DemoRecords, ThreeThousandReachBack999Days) {
  auto rows = morningRecords(kDefaultDemoCount);
  ASSERT_EQ(rows.size(), 3000u);
  EXPECT_EQ(rows.back().id, "stress.02999");
  EXPECT_EQ(rows.back().occurredAt, "2024-03-12T14:10:00.000Z");  // 999 days before 2026-12-06
  EXPECT_EQ(daysFromCivil(2026, 12, 6) - daysFromCivil(2024, 3, 12), 999);
  std::set<std::string> ids;
  // A set drops duplicates, so 3000 entries prove the ids distinct. Two rows with one id would
  // replace each other when stored.
  for (const auto& r : rows) ids.insert(r.id);
  EXPECT_EQ(ids.size(), 3000u);
}

struct EndingCase {
  int i;
  const char* ending;
};

// Each pair of indices is one period apart: 13 and 110 by 97, 17 and 148 by 131, 19 and 168 by
// 149. The indices in the second loop match none of the three remainders, so those rows must end
// with their plain closing remark, entry 7i mod 10; for i = 12 that is entry 4.
TEST(DemoRecords, AdditionsEndTheirRecords) {
  auto rows = morningRecords(500);
  for (const EndingCase& c :
       {EndingCase{13, "。 编号 26 的鸟从窗前飞走。"}, EndingCase{110, "。 编号 26 的鸟从窗前飞走。"},
        EndingCase{17, "。 今天飞走了好几只。"}, EndingCase{148, "。 今天飞走了好几只。"},
        EndingCase{19, "。 一只鸟飞过屋檐。"}, EndingCase{168, "。 一只鸟飞过屋檐。"}})
    EXPECT_TRUE(endsWith(rows[c.i].content, c.ending)) << c.i << ": " << rows[c.i].content;
  for (int i : {0, 12, 14, 16, 18, 20, 96}) {
    EXPECT_TRUE(endsWith(rows[i].content, kDemoPhrases.closingRemark[(7 * i) % 10])) << i << ": " << rows[i].content;
    for (std::string_view addition : {"编号 26 的鸟", "今天飞走了好几只", "一只鸟飞过屋檐"})
      EXPECT_EQ(rows[i].content.find(addition), std::string::npos) << i;
  }
}

TEST(DemoRecords, AdditionsComeInTheirOrder) {
  // The first record that takes the first two additions: 13 mod 97 and 17 mod 131.
  int both = 13;
  while (both % 131 != 17) both += 97;
  // Steps of 97 keep the first remainder while the loop looks for the second. As 97 and 131 are
  // coprime it must end, here at 13 + 23 * 97 = 2244. 2244 mod 149 is 9, so the third addition
  // does not follow.
  auto rows = morningRecords(both + 1);
  EXPECT_TRUE(endsWith(rows[both].content, "。 编号 26 的鸟从窗前飞走。 今天飞走了好几只。")) << rows[both].content;
}

struct SubjectCase {
  int i;
  DemoSubject subject;
};

TEST(DemoRecords, PeopleAndCatsNeverTakeBirdTags) {
  auto rows = morningRecords(40);
  for (const SubjectCase& c : {SubjectCase{7, DemoSubject::kPerson}, SubjectCase{8, DemoSubject::kPerson},
                               SubjectCase{17, DemoSubject::kPerson}, SubjectCase{18, DemoSubject::kPerson},
                               SubjectCase{9, DemoSubject::kCat}, SubjectCase{19, DemoSubject::kCat}}) {
    EXPECT_EQ(demoSubjectOf(c.i), c.subject) << c.i;
    // A row without tags passes as well; the loop rules out the bird and direction tags and does
    // not require the morning one.
    for (const auto& tag : rows[c.i].tagIds) EXPECT_EQ(tag, "tag.morning") << c.i;
  }
  // 27 is a person with i mod 3 = 0 and i mod 7 = 6: no tag at all.
  EXPECT_TRUE(rows[27].tagIds.empty());
  // These four birds separate the tag rules. The bird tag is on 15, 30 and 21, the multiples of 3,
  // and not on 10. The direction tag is on the multiples of 5. The morning tag is on 15 and 21,
  // whose remainders by 7 are 1 and 0, and not on 30 or 10, with 2 and 3.
  EXPECT_EQ(rows[15].tagIds, (std::vector<std::string>{"tag.bird", "tag.morning", "tag.direction"}));
  EXPECT_EQ(rows[30].tagIds, (std::vector<std::string>{"tag.bird", "tag.direction"}));
  EXPECT_EQ(rows[21].tagIds, (std::vector<std::string>{"tag.bird", "tag.morning"}));
  EXPECT_EQ(rows[10].tagIds, (std::vector<std::string>{"tag.direction"}));
  EXPECT_NE(rows[7].content.find("楼下卖菜的阿姨"), std::string::npos);
  EXPECT_NE(rows[17].content.find("一位晨练的老人"), std::string::npos);
  EXPECT_NE(rows[9].content.find("一只橘猫"), std::string::npos);
}

TEST(DemoRecords, EverySixthHasADerivationSymbolAndGua) {
  auto rows = morningRecords(49);
  for (int i = 0; i < 49; ++i) {
    bool sixth = i % 6 == 0;
    EXPECT_EQ(rows[i].derivation.has_value(), sixth) << i;
    EXPECT_EQ(rows[i].symbolIds.size(), sixth ? 1u : 0u) << i;
    EXPECT_EQ(rows[i].guaIds.size(), sixth ? 1u : 0u) << i;
  }
  EXPECT_EQ(rows[6].derivation, "东南属木，两只为二，再合时辰，得此数。");
  // Derivations advance once per sixth record and the table has four, so 24 / 6 = 4 wraps round to
  // the entry of record 0. Symbols and trigrams go by i itself, modulo 7.
  EXPECT_EQ(rows[24].derivation, "按方位、只数与时辰合算，得此数。");
  const auto& kb = knowledge::knowledgeLookups();
  EXPECT_EQ(kb.symbolName(rows[6].symbolIds[0]), "泽");  // pick(symbols, 6)
  EXPECT_EQ(kb.guaName(rows[6].guaIds[0]), "兑");
  EXPECT_EQ(kb.symbolName(rows[12].symbolIds[0]), "山");  // 12 mod 7 = 5
  EXPECT_EQ(kb.guaName(rows[18].guaIds[0]), "离");        // 18 mod 7 = 4
}

// An empty id list has to be passed over, because an entry modulo a size of zero does not exist.
// Sixty rows include ten sixths, which would carry symbols and trigrams if ids were given.
TEST(DemoRecords, WithoutIdsNothingIsAttached) {
  ScopedTimeZone utc("UTC");
  DemoOptions bare;
  bare.now = at("2026-12-06T09:00:00.000Z");
  for (const auto& r : generate(60, bare)) {
    EXPECT_TRUE(r.tagIds.empty()) << r.id;
    EXPECT_TRUE(r.symbolIds.empty()) << r.id;
    EXPECT_TRUE(r.guaIds.empty()) << r.id;
  }
  DemoOptions one = bare;
  one.morningTag = "tag.m";
  one.symbolIds = {"sym.x"};
  auto rows = generate(1, one);
  EXPECT_EQ(rows[0].tagIds, std::vector<std::string>{"tag.m"});
  EXPECT_EQ(rows[0].symbolIds, std::vector<std::string>{"sym.x"});
  EXPECT_TRUE(rows[0].guaIds.empty());
}

// Record 0 qualifies for all three tags, so the same id is offered three times.
TEST(DemoRecords, OneTagIdGivenTwiceIsAttachedOnce) {
  ScopedTimeZone utc("UTC");
  DemoOptions o;
  o.now = at("2026-12-06T09:00:00.000Z");
  o.birdTag = o.morningTag = o.directionTag = "tag.same";
  EXPECT_EQ(generate(1, o)[0].tagIds, std::vector<std::string>{"tag.same"});
}

TEST(DemoRecords, SameInputsSameRecords) {
  ScopedTimeZone zone("Asia/Shanghai");
  auto a = generate(300, fullOptions(at("2026-12-06T09:00:00.000Z")));
  auto b = generate(300, fullOptions(at("2026-12-06T09:00:00.000Z")));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(records::recordToJson(a[i]), records::recordToJson(b[i]));
}

TEST(DemoRecords, CountsOutsideTheRangeAreRefused) {
  DemoOptions o;
  o.now = at("2026-12-06T09:00:00.000Z");
  EXPECT_TRUE(generate(0, o).empty());
  // 1 << 40 has only zeros in its low 32 bits: narrowed to int before the check, it would pass as
  // a count of 0.
  for (long long count : {-1LL, static_cast<long long>(kMaxDemoCount) + 1, 1LL << 40}) {
    auto r = generateDemoRecords(count, o);
    EXPECT_FALSE(r.ok) << count;
    EXPECT_EQ(r.error, "演示记录的条数只能是 0–100000");
  }
}

TEST(DemoRecords, ADateBeyondWhatCanBeWrittenIsRefused) {
  ScopedTimeZone utc("UTC");
  DemoOptions o;
  o.now = -8'640'000'000'000'000 + 3'600'000;  // an hour into the first day JavaScript can write
  EXPECT_TRUE(generateDemoRecords(3, o).ok);
  // Records 3 to 5 occur on the day before the first one that can be written. Their creation
  // times, at most five minutes before `now`, are still in range, so the occurrence alone causes
  // the refusal, and it refuses the whole call.
  auto r = generateDemoRecords(6, o);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "演示记录的日期超出了可以记录的范围");
}

TEST(DemoKnowledge, NamesResolveInTheirOrder) {
  DemoKnowledgeIds ids = demoKnowledgeIds();
  // A name the knowledge base lacks is skipped and would shift the later ids, so the sizes are
  // asserted before comparing by position. The loop below also uses one index for both lists.
  ASSERT_EQ(ids.symbolIds.size(), kDemoSymbolNames.size());
  ASSERT_EQ(ids.guaIds.size(), kDemoGuaNames.size());
  const auto& kb = knowledge::knowledgeLookups();
  for (std::size_t i = 0; i < ids.symbolIds.size(); ++i) {
    EXPECT_EQ(kb.symbolName(ids.symbolIds[i]), std::string(kDemoSymbolNames[i]));
    EXPECT_EQ(kb.guaName(ids.guaIds[i]), std::string(kDemoGuaNames[i]));
  }
  EXPECT_EQ(ids.guaIds[0], "ba.zhen");
}

}  // namespace
}  // namespace veydra::core::datasets
