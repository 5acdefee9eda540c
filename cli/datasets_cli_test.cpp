// veydra-cli demo and builtin, run as a person would: the records they print
// are exactly the core's, in the time zone of the run, and bad options are
// refused with a usage message.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "cli/testing/run_cli.h"
#include "core/common/json.h"
#include "core/common/time.h"
#include "core/datasets/builtin_records.h"
#include "core/datasets/demo_records.h"
#include "core/datasets/source_labels.h"

namespace veydra::cli {
namespace {

using core::Json;
using testing::runCli;

// Runs the two commands through runCli and compares status, output and error text with records
// built directly from the core library and with fixed literals. JSON output goes through this
// helper, which yields a discarded value instead of throwing on bad text, so that a check such as
// is_array() can report it. Tests that expect exact times pass --now to be repeatable; the test of
// the defaults works with the real clock and allows a margin.
Json parsed(const std::string& out) { return Json::parse(out, nullptr, false); }

// Rebuilds the expected records with the same count, time and knowledge ids that the command
// should use, so a difference points at how the command passes them on.
TEST(DemoCommand, PrintsTheCoresRecordsForTheGivenNow) {
  auto r = runCli({"demo", "--count", "7", "--now", "2026-12-06T09:00:00.000Z", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  Json rows = parsed(r.out);
  ASSERT_TRUE(rows.is_array()) << r.out.substr(0, 200);
  core::datasets::DemoOptions o;
  o.now = core::parseIsoTimestamp("2026-12-06T09:00:00.000Z").value();
  auto ids = core::datasets::demoKnowledgeIds();
  o.symbolIds = ids.symbolIds;
  o.guaIds = ids.guaIds;
  auto expected = core::datasets::generateDemoRecords(7, o);
  ASSERT_TRUE(expected.ok);
  ASSERT_EQ(rows.size(), 7u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], core::records::recordToJson((*expected.value)[i]));
  // The literals pin what the row comparison cannot: if the core changed, both sides of that
  // comparison would change together. Row 6 falls exactly two days before row 0.
  EXPECT_EQ(rows[0]["occurred_at"], "2026-12-06T06:40:00.000Z");
  EXPECT_EQ(rows[0]["symbol_ids"], Json::array({"sym.001"}));
  EXPECT_EQ(rows[0]["tag_ids"], Json::array());
  EXPECT_EQ(rows[6]["occurred_at"], "2026-12-04T06:40:00.000Z");
}

struct ZoneCase {
  const char* zone;
  const char* firstOccurrence;
};

TEST(DemoCommand, FollowsTheTimeZoneOfTheRun) {
  // All three runs share one instant, and the first record falls at 06:40 local time. 23:00Z on
  // the 5th is already 07:00 on the 6th in Shanghai, whose 06:40 is 22:40Z on the 5th. In New
  // York, five hours behind UTC, it is 18:00 on the 5th, and 06:40 there is 11:40Z.
  for (const ZoneCase& c :
       {ZoneCase{"UTC", "2026-12-05T06:40:00.000Z"}, ZoneCase{"Asia/Shanghai", "2026-12-05T22:40:00.000Z"},
        ZoneCase{"America/New_York", "2026-12-05T11:40:00.000Z"}}) {
    auto r = runCli({"demo", "--count", "1", "--now", "2026-12-05T23:00:00.000Z", "--json"}, c.zone);
    ASSERT_EQ(r.status, 0) << c.zone << r.err;
    EXPECT_EQ(parsed(r.out)[0]["occurred_at"], c.firstOccurrence) << c.zone;
  }
}

TEST(DemoCommand, DefaultsToThreeThousandRecordsOfToday) {
  // Taken before the run starts, so the record should not be older than this apart from the one
  // second of slack below. The 60 seconds above it leave room for a slow run.
  auto before = std::chrono::system_clock::now();
  auto r = runCli({"demo", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Json rows = parsed(r.out);
  ASSERT_EQ(rows.size(), 3000u);
  // Created now, minus nothing for the first record.
  auto created = core::parseIsoTimestamp(rows[0]["created_at"].get<std::string>()).value();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(before.time_since_epoch()).count();
  EXPECT_GE(created, ms - 1000);
  EXPECT_LE(created, ms + 60'000);
  // Demo ids count from zero, so the last of 3000 records ends in 02999.
  EXPECT_EQ(rows[2999]["id"], "stress.02999");
}

TEST(DemoCommand, PrintsOneLinePerRecordForPeople) {
  auto r = runCli({"demo", "--count", "2", "--now", "2026-12-06T09:00:00.000Z"}, "Asia/Shanghai");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "演示记录 2 条");
  // The leading newline ties the match to the start of a line. The times are those of the zone
  // passed in, where --now is 17:00.
  EXPECT_NE(r.out.find("\n  00  stress.00000  2026-12-06 06:40  清晨五点四十，"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  01  stress.00001  2026-12-06 10:20  站在楼顶的水泥台上的时候，"), std::string::npos)
      << r.out;
}

struct UsageCase {
  std::vector<std::string> words;
  // Compared with the first line of the error output only; more text may follow it.
  const char* message;
};

TEST(DemoCommand, RefusesBadOptions) {
  // Two kinds of bad count are told apart. "1.5", "+3" and a number too long for 64 bits are
  // refused as not being integers, whereas -1 and 100001 are read as numbers and then fail the
  // range of 0 to 100000.
  const UsageCase cases[] = {
      {{"demo", "--count", "x"}, "veydra-cli: --count 需要一个整数，不是 x"},
      {{"demo", "--count", "1.5"}, "veydra-cli: --count 需要一个整数，不是 1.5"},
      {{"demo", "--count", "+3"}, "veydra-cli: --count 需要一个整数，不是 +3"},
      {{"demo", "--count", "-1"}, "veydra-cli: 演示记录的条数只能是 0–100000"},
      {{"demo", "--count", "100001"}, "veydra-cli: 演示记录的条数只能是 0–100000"},
      {{"demo", "--count", "99999999999999999999"}, "veydra-cli: --count 需要一个整数，不是 99999999999999999999"},
      {{"demo", "--count"}, "veydra-cli: --count 需要一个条数"},
      {{"demo", "--now", "yesterday"},
       "veydra-cli: --now 需要 ISO 时间（例如 2026-12-06T09:00:00.000Z），不是 yesterday"},
      {{"demo", "--now"}, "veydra-cli: --now 需要一个时间"},
      {{"demo", "--seed", "3"}, "veydra-cli: 不认识的选项 --seed"},
      {{"demo", "3000"}, "veydra-cli: demo 不接受其他参数：3000"},
      {{"builtin", "--all"}, "veydra-cli: 不认识的选项 --all"},
      {{"builtin", "more"}, "veydra-cli: builtin 不接受其他参数：more"},
  };
  for (const UsageCase& c : cases) {
    auto r = runCli(c.words);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
    EXPECT_EQ(r.out, "") << c.message;
  }
  // Zero is the lower end of the range and not an error: it prints an empty array.
  auto zero = runCli({"demo", "--count", "0", "--json"});
  EXPECT_EQ(zero.status, 0);
  EXPECT_EQ(zero.out, "[]\n");
}

TEST(BuiltinCommand, PrintsTheRowsAsInstalled) {
  auto r = runCli({"builtin", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Json rows = parsed(r.out);
  ASSERT_EQ(rows, core::datasets::installedBuiltinRows());
  ASSERT_EQ(rows.size(), 1189u);
  // Each row carries both a source id and its label text, and the two must agree.
  for (const Json& row : rows)
    EXPECT_EQ(row["source"], core::datasets::sourceLabelText(row["source_id"].get<std::string>()).value());
  // Built-in ids count from one, unlike the demo ids, so index 1188 holds number 1189.
  EXPECT_EQ(rows[1188]["id"], "stress.builtin.1189");
}

TEST(BuiltinCommand, ListsTheRowsForPeople) {
  auto r = runCli({"builtin"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t lines = 0;
  // The comparison adds 0 or 1 per character. One heading plus one line per record is expected, so
  // a line break left inside a record's text would make the total too high.
  for (char c : r.out) lines += c == '\n';
  EXPECT_EQ(lines, 1u + 1189u);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "内置记录 1189 条（版本 1189-2026-12-06T100000000Z）");
  EXPECT_NE(r.out.find("\n  12  stress.builtin.1189  体术特码 12  2026-12-05 · 记到日  第一次看到，公园前面4位"),
            std::string::npos);
}

}  // namespace
}  // namespace veydra::cli
