// veydra-cli search and list against real store files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/testing/run_cli.h"

namespace {

namespace fs = std::filesystem;
using veydra::cli::testing::CliRun;

// Each test gets its own empty folder from CliFolderTest, and every command is pointed at it, so
// no test sees a real journal or another test's files.
class SearchListCli : public veydra::cli::testing::CliFolderTest {
 protected:
  // `records` is the inside of a JSON array, comma-separated and without its brackets; an empty
  // string gives a store with no records.
  void writeStore(const std::string& records) {
    write("store.json", R"({"format":"kq-almanac-store","version":1,"records":[)" + records +
                            R"(],"tags":[],"updated_at":"2026-12-01T00:00:00.000Z"})");
  }
  // The command in Shanghai against this test's folder.
  CliRun runCli(std::vector<std::string> words) {
    // `words` is a copy, so the caller's list stays as it was; the folder option goes last, after
    // the command name and its own arguments.
    words.push_back("--data-dir");
    words.push_back(dir_.string());
    // The qualified name is needed, since this member hides the free function of the same name.
    return veydra::cli::testing::runCli(words, "Asia/Shanghai");
  }
};

// The times are noon UTC, 20:00 in Shanghai, so the printed day equals the day written here.
// rec.gone has number 1 and a "1" in its content, so a search for "1" that overlooked `deleted_at`
// would show it.
const char* kRecords = R"(
  {"id":"rec.one","content":"一只鸟","source":"澳术平码 01","shu":1,"occurred_at":"2026-12-01T12:00:00.000Z","occurred_precision":"day","created_at":"2026-12-01T00:00:00.000Z"},
  {"id":"rec.ten","content":"十只\n鸟","source":"香港特码 10","shu":10,"occurred_at":"2026-12-09T12:00:00.000Z","occurred_precision":"day","created_at":"2026-12-01T00:00:00.000Z"},
  {"id":"rec.21","content":"二十一只鸟","source":"澳门 01.02.03.04.05.06.21","shu":21,"occurred_at":"2026-12-05T12:00:00.000Z","occurred_precision":"day","created_at":"2026-12-01T00:00:00.000Z"},
  {"id":"rec.gone","content":"删掉的 1","source":null,"shu":1,"occurred_at":"2026-12-10T12:00:00.000Z","occurred_precision":"day","created_at":"2026-12-01T00:00:00.000Z","deleted_at":"2026-12-11T00:00:00.000Z"})";

TEST_F(SearchListCli, JsonHitsComeInHitOrderWithoutTombstones) {
  writeStore(kRecords);
  CliRun r = runCli({"search", "1", "--json"});
  EXPECT_EQ(r.status, 0);
  // Number 1 equals the query and gives tier 1; 10 and 21 merely contain the digit 1 and give tier
  // 3.
  EXPECT_EQ(r.out, R"([{"id":"rec.one","tier":1},{"id":"rec.ten","tier":3},{"id":"rec.21","tier":3}])"
                   "\n");
}

TEST_F(SearchListCli, TextGroupsHitsUnderTheirTierHeadings) {
  writeStore(kRecords);
  CliRun r = runCli({"search", "1"});
  EXPECT_EQ(r.status, 0);
  // Tier 2 has no hits and so no heading. The number is padded to two digits, and the line break
  // inside rec.ten's content prints as a space, keeping one row per record.
  EXPECT_EQ(r.out,
            "术（数）正好是这个数  1 条\n"
            "  01  rec.one  澳术平码 01  12月1日  一只鸟\n"
            "术（数）的某一位含这个数  2 条\n"
            "  10  rec.ten  香术特码 10  12月9日  十只 鸟\n"
            "  21  rec.21  01.02.03.04.05.06.21  12月5日  二十一只鸟\n");
}

TEST_F(SearchListCli, TypeAndRoleFiltersNarrowTheCandidates) {
  writeStore(kRecords);
  // Within one tier the later `occurred_at` comes first: rec.21 of 5 December precedes rec.one of
  // 1 December, although its number is larger.
  EXPECT_EQ(runCli({"search", "鸟", "--type", "澳门", "--json"}).out,
            R"([{"id":"rec.21","tier":2},{"id":"rec.one","tier":2}])"
            "\n");
  EXPECT_EQ(runCli({"search", "鸟", "--role", "special", "--json"}).out,
            R"([{"id":"rec.ten","tier":2},{"id":"rec.21","tier":2}])"
            "\n");
}

TEST_F(SearchListCli, BlankQueryIsNoQueryAndFindsNothing) {
  writeStore(kRecords);
  // U+3000 is the ideographic space. A query of nothing but blanks is a successful search with an
  // empty answer, unlike a missing query, which exits with 2.
  CliRun r = runCli({"search", " \u3000 ", "--json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "[]\n");
}

TEST_F(SearchListCli, ListPrintsNumberSectionsAscending) {
  writeStore(kRecords);
  CliRun r = runCli({"list", "--json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, R"([{"key":1,"ids":["rec.one"]},{"key":10,"ids":["rec.ten"]},{"key":21,"ids":["rec.21"]}])"
                   "\n");
  EXPECT_EQ(runCli({"list", "--type", "hk"}).out, "术 10  1 条\n  10  rec.ten  香术特码 10  12月9日  十只 鸟\n");
  // A filter that matches nothing in a filled store has its own text, different from the one for
  // an empty journal.
  EXPECT_EQ(runCli({"list", "--type", "fc"}).out, "这个分类还没有记录\n");
}

TEST_F(SearchListCli, UnusableStoreFallsBackToTheBackup) {
  write("store.json", "{ not json");
  write("store.json.bak",
        R"({"format":"kq-almanac-store","version":1,"records":[)" + std::string(kRecords) + R"(],"tags":[]})");
  CliRun r = runCli({"list", "--json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("rec.ten"), std::string::npos);
}

TEST_F(SearchListCli, BothFilesUnusableFailsWithTheMessage) {
  write("store.json", "{ not json");
  // This backup parses as JSON but is an array, not a store object. The message expected below is
  // still the one about store.json, whose text does not parse.
  write("store.json.bak", "[]");
  CliRun r = runCli({"search", "鸟"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("veydra-cli: 桌面数据文件 不是有效的 JSON"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

// Every command that reads the folder, with an import file to read beside it.
std::vector<std::vector<std::string>> readingCommands(const fs::path& dir) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before any command runs. Its content is well formed, leaving the store as the cause of a
  // failed import.
  std::ofstream(dir / "import.json", std::ios::binary)
      << R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1}]})";
  return {{"list"},
          {"search", "鸟"},
          {"export", "-o", (dir / "out.json").string()},
          {"import", (dir / "import.json").string(), "--mode", "merge"}};
}

// As the program does: a newer program's file stops the reading instead of
// being passed over for an older backup; import would otherwise write the
// backup's rows over it.
TEST_F(SearchListCli, ANewerProgramsStoreStopsEveryCommandInsteadOfTheBackup) {
  // The text is valid JSON with the right format name; the version number alone makes it
  // unreadable here.
  write("store.json", R"({"format":"kq-almanac-store","version":2,"records":[],"tags":[]})");
  write("store.json.bak",
        R"({"format":"kq-almanac-store","version":1,"records":[)" + std::string(kRecords) + R"(],"tags":[]})");
  const std::string newer = "veydra-cli: 桌面数据文件 来自更新版本的 Veydra（version 2）";
  for (const auto& words : readingCommands(dir_)) {
    CliRun r = runCli(words);
    EXPECT_EQ(r.status, 1) << words[0] << ": " << r.out << r.err;
    EXPECT_NE(r.err.find(newer), std::string::npos) << words[0] << ": " << r.err;
    // rec.ten exists only in the backup, so its id in either output would show that the backup had
    // been read.
    EXPECT_EQ((r.out + r.err).find("rec.ten"), std::string::npos) << words[0] << ": " << r.out << r.err;
  }
  // The export in the loop names this path, so a refused store must not leave an output file
  // behind.
  EXPECT_FALSE(fs::exists(dir_ / "out.json"));
}

// A file broken after too deep a nesting is "not JSON" to JSON.parse, so to
// the program and doctor; every command that reads the folder says the same.
TEST_F(SearchListCli, EveryCommandJudgesABrokenDeepStoreAsDoctorDoes) {
  // The 600 brackets balance; the next "]" closes `records`, and the last one meets the still open
  // object. The syntax error therefore comes only after the deep nesting, and a reader that gave
  // up at the depth would report something else.
  write("store.json", R"({"format":"kq-almanac-store","version":1,"records":[)" + std::string(600, '[') +
                          std::string(600, ']') + "]]");
  const std::string notJson = "veydra-cli: 桌面数据文件 不是有效的 JSON";
  for (const auto& words : readingCommands(dir_)) {
    CliRun r = runCli(words);
    EXPECT_EQ(r.status, 1) << words[0] << ": " << r.out << r.err;
    EXPECT_NE(r.err.find(notJson), std::string::npos) << words[0] << ": " << r.err;
  }
  CliRun doctor = runCli({"doctor"});
  EXPECT_NE(doctor.out.find("JSON：无效"), std::string::npos) << doctor.out;
  // Doctor carries the same message within its report on standard output, so the program-name
  // prefix is cut off before comparing.
  EXPECT_NE(doctor.out.find(notJson.substr(std::string("veydra-cli: ").size())), std::string::npos) << doctor.out;
}

TEST_F(SearchListCli, AFolderWithoutStoreIsAnEmptyJournal) {
  EXPECT_EQ(runCli({"list"}).out, "还没有记录\n");
  EXPECT_EQ(runCli({"search", "鸟"}).out, "没有相关记录\n");
}

TEST_F(SearchListCli, BadUsageExitsWithTwo) {
  // Status 2 marks a fault in the words of the command, 1 a store that could not be read. No store
  // is written here, so the words alone decide.
  EXPECT_EQ(runCli({"search"}).status, 2);
  EXPECT_EQ(runCli({"search", "鸟", "--type", "xyz"}).status, 2);
  EXPECT_EQ(runCli({"search", "鸟", "--role", "top"}).status, 2);
  EXPECT_EQ(runCli({"list", "extra"}).status, 2);
  EXPECT_EQ(runCli({"list", "--frobnicate"}).status, 2);
}

TEST_F(SearchListCli, BothCommandsOnlyRead) {
  writeStore(kRecords);
  // Taken after the store is written, so even a rewrite with identical content would normally show
  // as a changed time.
  auto before = fs::last_write_time(dir_ / "store.json");
  runCli({"search", "鸟"});
  runCli({"list"});
  EXPECT_EQ(fs::last_write_time(dir_ / "store.json"), before);
  EXPECT_FALSE(fs::exists(dir_ / "store.json.bak"));
  EXPECT_FALSE(fs::exists(dir_ / "store.json.tmp"));
}

}  // namespace
