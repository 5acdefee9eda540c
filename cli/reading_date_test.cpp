// The reading and date commands of the built veydra-cli, run as a user would.
#include <gtest/gtest.h>

#include <string>

#include "cli/testing/run_cli.h"

namespace {

using veydra::cli::testing::CliRun;
using veydra::cli::testing::runCli;

// Of seven numbers the first six are the front and the last is the back. hitIndex counts from 0,
// so a shu of 7 in seventh place gives 6.
TEST(ReadingCommand, PrintsTheReadingAsCompactJson) {
  CliRun r = runCli({"reading", "澳门 01.02.03.04.05.06.07", "--shu", "7", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, R"({"type":"澳术","draw":"01.02.03.04.05.06.07","numbers":[1,2,3,4,5,6,7],)"
                   R"("front":[1,2,3,4,5,6],"back":[7],"hitIndex":6,"role":null})"
                   "\n");
}

// A text without a reading is a valid answer, so the status stays 0 in both forms. The first two
// calls also show that options may come in either order.
TEST(ReadingCommand, PrintsNullForATextWithoutReading) {
  CliRun r = runCli({"reading", "平码05", "--json", "--shu", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "null\n");
  r = runCli({"reading", "平码05", "--shu", "5"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "读不出类型和号码\n");
}

TEST(ReadingCommand, PlainOutputNamesTypeRoleDrawNumbersAndHit) {
  struct Case {
    std::string text, shu, expected;
  };
  // A shu of 3 misses the single number 08, while 5 matches 05. The third text splits into five
  // and two numbers, and its hit is counted from 1: 06 is the sixth.
  const Case cases[] = {
      {"香港 特别号 8", "3", "类型：香术\n角色：特码\n开奖：香术特码 08\n平码：—\n特码：08\n命中：未中\n"},
      {"澳术平码 05", "5", "类型：澳术\n角色：平码\n开奖：澳术平码 05\n平码：05\n特码：—\n命中：平码\n"},
      {"大乐透 01.02.03.04.05.06.07", "6",
       "类型：体术\n角色：整组号码\n开奖：01.02.03.04.05.06.07\n平码：01 02 03 04 05\n特码：06 07\n"
       "命中：第6位\n"},
  };
  for (const auto& c : cases) {
    CliRun r = runCli({"reading", c.text, "--shu", c.shu});
    EXPECT_EQ(r.status, 0) << c.text << r.err;
    EXPECT_EQ(r.out, c.expected) << c.text;
  }
}

TEST(ReadingCommand, ShuMustBeGivenAsAnInteger) {
  // The rows are also used by position below, row 3 for the text "seven" and row 0 for the absent
  // option, so new rows belong at the end.
  const std::vector<std::vector<std::string>> bad = {
      {"reading", "澳术平码 05"},
      {"reading", "澳术平码 05", "--shu"},
      {"reading", "澳术平码 05", "--shu", "7.5"},
      {"reading", "澳术平码 05", "--shu", "seven"},
      {"reading", "澳术平码 05", "--shu", ""},
      {"reading", "--shu", "5"},
      {"reading", "a", "b", "--shu", "5"},
      {"reading", "a", "--shu", "5", "--colour"},
  };
  for (const auto& words : bad) {
    CliRun r = runCli(words);
    EXPECT_EQ(r.status, 2) << words.size();
    // Usage errors leave stdout empty, so a script reading it gets no half answer.
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("用法: veydra-cli reading"), std::string::npos) << r.err;
  }
  EXPECT_NE(runCli(bad[3]).err.find("--shu 必须是整数"), std::string::npos);
  EXPECT_NE(runCli(bad[0]).err.find("缺少 --shu"), std::string::npos);
}

TEST(DateCommand, PrintsTheStoredTimestampInTheZoneOfTz) {
  struct Case {
    std::vector<std::string> words;
    std::string zone, expected;
  };
  // A date alone is noon UTC in any zone. With a time the zone counts: 20:30 is 12:30 UTC in
  // Shanghai, but 01:30 the next day in New York. On 2026-03-08 New York's clocks skip 02:30; it
  // is read at the winter offset of five hours, giving 07:30. In July 2040 summer time makes the
  // offset four.
  const Case cases[] = {
      {{"date", "2026-12-06"}, "America/New_York", "2026-12-06T12:00:00.000Z\n"},
      {{"date", "2026-12-06", "20:30"}, "Asia/Shanghai", "2026-12-06T12:30:00.000Z\n"},
      {{"date", "2026-12-06", "20:30"}, "America/New_York", "2026-12-07T01:30:00.000Z\n"},
      {{"date", "2026-03-08", "02:30"}, "America/New_York", "2026-03-08T07:30:00.000Z\n"},
      {{"date", "2040-07-01", "12:00"}, "America/New_York", "2040-07-01T16:00:00.000Z\n"},
  };
  for (const auto& c : cases) {
    CliRun r = runCli(c.words, c.zone);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected) << c.zone;
  }
}

// A date or time that doesn't exist or has the wrong form is a failure with status 1; a wrong
// number of words is a usage error with 2.
TEST(DateCommand, RefusesDatesThatNameNoDay) {
  for (const auto& words : std::vector<std::vector<std::string>>{
           {"date", "2026-02-30"}, {"date", "26-12-06"}, {"date", "2026-12-06", "24:00"}}) {
    CliRun r = runCli(words);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "日期格式不对\n");
  }
  EXPECT_EQ(runCli({"date"}).status, 2);
  EXPECT_EQ(runCli({"date", "2026-12-06", "10:00", "x"}).status, 2);
}

}  // namespace
