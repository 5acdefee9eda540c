// veydra-cli doctor against real data folders: what it says and its exit
// status follow the program's own loading rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cli/testing/run_cli.h"

namespace veydra::cli {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::runCli;

// Puts a data folder into a known state, runs the doctor on it and compares the exit status and
// some phrases of its report. Most states come from one table of store and backup contents, which
// a single parameterized test writes to disk. The sound document below serves there as store or as
// backup: it has three records, one with a deletion time, so reports speak of 2 usable records.
// The remaining tests cover what the table can't express: folders that can't be created, bad
// arguments and the default location.
const char* kGood =
    R"({"format":"kq-almanac-store","version":1,"records":[{"id":"rec.a","deleted_at":null},)"
    R"({"id":"rec.b","deleted_at":"2026-01-02T00:00:00.000Z"},{"id":"rec.c"}],"tags":[],"updated_at":"2026-01-03T04:05:06.000Z"})";

// An absent file and an empty one are different states: nullopt writes nothing, while "" creates a
// file of zero bytes. With no store, an absent backup gives status 0 and an empty backup gives 1.
struct Case {
  const char* name;
  std::optional<std::string> store;   // nullopt: no file
  std::optional<std::string> backup;  // nullopt: no file
  int status;
  // Each phrase is looked for on its own anywhere in standard output, so their order isn't
  // checked.
  std::vector<std::string> says;
};

// Inside this namespace `testing` means veydra::cli::testing, so GoogleTest's own names need the
// leading `::`. WithParamInterface adds only the parameter; the Test base has to come through
// CliFolderTest.
class DoctorTest : public testing::CliFolderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DoctorTest, ExplainsWhatTheProgramWillDo) {
  const Case& c = GetParam();
  // Binary mode and writing a std::string by its size put every byte on disk unchanged, including
  // the NUL and invalid UTF-8 of some cases. The temporary stream closes at the end of the
  // statement, so the file is complete before the command runs.
  if (c.store) std::ofstream(dir_ / "store.json", std::ios::binary) << *c.store;
  if (c.backup) std::ofstream(dir_ / "store.json.bak", std::ios::binary) << *c.backup;
  CliRun r = runCli({"doctor", "--data-dir", dir_.string()});
  EXPECT_EQ(r.status, c.status) << r.out;
  for (const auto& phrase : c.says) EXPECT_NE(r.out.find(phrase), std::string::npos) << phrase << "\n" << r.out;
}

// A good backup doesn't rescue every store. Cut-off JSON, an empty file and nesting beyond 512
// levels fall back to it with status 0, but a store of version 2 or with invalid UTF-8 ends with 1
// although the same backup lies beside it. The lambda at the end turns `name` into the test's
// suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Folders, DoctorTest,
    ::testing::Values(
        Case{"Empty", std::nullopt, std::nullopt, 0, {"不存在", "从空白开始"}},
        Case{"Good",
             kGood,
             std::nullopt,
             0,
             {"共 3 条，其中 1 条已删除", "2 条在用", "2026-01-03T04:05:06.000Z", "使用数据文件里的 2 条记录"}},
        Case{"BrokenStoreGoodBackup",
             "{",
             kGood,
             0,
             {"JSON：无效。parse error at line 1, column 2", "改用备份文件里的 2 条记录",
              "原样改名保留在旁边（store.json.damaged-日期-时间）"}},
        // The interface's JSON.parse refuses a byte order mark, so the program does too.
        Case{"MarkBeforeTheJson",
             "\xEF\xBB\xBF{\"format\":\"kq-almanac-store\",\"version\":1,\"records\":[],\"tags\":[]}",
             std::nullopt,
             1,
             {"BOM", "“桌面数据文件 不是有效的 JSON”"}},
        Case{"EmptyStoreNoBackup", "", std::nullopt, 0, {"数据文件是空的", "从空白开始"}},
        // The saves of an empty run would replace it: the program stops and names both files.
        Case{"UnreadableBackupStopsTheStart",
             std::nullopt,
             "\xff",
             1,
             {"备份文件在，但是读不出来", "“桌面数据文件与备份都无法使用：数据文件 store.json 不存在；读取 ",
              "store.json.bak 失败：stream did not contain valid UTF-8”"}},
        Case{"NewerProgramsStore",
             R"({"format":"kq-almanac-store","version":2,"records":[],"tags":[]})",
             kGood,
             1,
             {"更新版本的Veydra写的数据文件（version 2）",
              "“桌面数据文件 来自更新版本的 Veydra（version 2），这个版本打不开它。", "请安装新版本"}},
        // The texts JSON.parse takes (and the program opens) are JSON here too.
        Case{"LoneSurrogateEscape",
             R"({"format":"kq-almanac-store","version":1,"records":[{"id":"rec.a","content":"\ud800"}],"tags":[]})",
             std::nullopt,
             0,
             {"JSON：有效", "使用数据文件里的 1 条记录"}},
        Case{"NumberBeyondDoubleRange",
             R"({"format":"kq-almanac-store","version":1,"records":[{"id":"rec.a","shu":1e400}],"tags":[]})",
             std::nullopt,
             0,
             {"JSON：有效", "使用数据文件里的 1 条记录"}},
        Case{"NulAfterTheValue",
             std::string(R"({"format":"kq-almanac-store","version":1,"records":[],"tags":[]})") + '\0',
             std::nullopt,
             1,
             {"after the JSON value", "“桌面数据文件 不是有效的 JSON”"}},
        Case{"DeepMemberBesideAGoodBackup",
             "{\"format\":\"kq-almanac-store\",\"version\":1,\"records\":[{\"id\":\"rec.a\",\"x\":" +
                 std::string(100000, '[') + std::string(100000, ']') + "}],\"tags\":[]}",
             kGood,
             0,
             {"嵌套超过 512 层", "改用备份文件里的 2 条记录"}},
        Case{"BrokenStoreNoBackup", "{\"format\":", std::nullopt, 1, {"“桌面数据文件 不是有效的 JSON”"}},
        Case{"ForeignDocument",
             R"({"format":"kq-almanac-kb","version":1,"records":[],"tags":[]})",
             "",
             1,
             {"format 不是 \"kq-almanac-store\"", "“桌面数据文件 不是Veydra的桌面数据文件”"}},
        Case{"MissingStoreEmptyBackup", std::nullopt, "", 1, {"空文件", "“桌面数据文件与备份都无法使用”"}},
        Case{"EmptyStoreGoodBackup", "", kGood, 0, {"改用备份文件"}},
        Case{"BadBytes",
             "{\"a\":\"\xff\"}",
             kGood,
             1,
             {"不是有效的 UTF-8", "失败：stream did not contain valid UTF-8”", "把 store.json 移到别处"}},
        Case{"NotAStoreButJsonBackupBroken", "[]", "[", 1, {"内容不是一个对象"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The store commands create the data folder before reading; when that cannot
// work the program shows the creation error, and the doctor must say so
// without creating anything itself.
TEST(Doctor, DataFolderThatCannotBeCreatedIsTheProgramsError) {
  // The process id keeps test runs that go on at the same time out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("veydra-doctor-folder-" + std::to_string(::getpid()));
  fs::create_directories(root);
  std::ofstream(root / "a-file") << "x";
  struct Folder {
    fs::path dir;
    int status;
    std::string says;
  };
  // The three paths fail or pass for different reasons: the first is itself a regular file (error
  // 17), the second has a regular file as its parent (error 20), and the third lacks only folders
  // that could be created, so it passes. The texts carry Linux error numbers.
  for (const Folder& f :
       {Folder{root / "a-file", 1, "“创建应用数据目录失败：File exists (os error 17)”"},
        Folder{root / "a-file" / "com.orvane.veydra", 1, "“创建应用数据目录失败：Not a directory (os error 20)”"},
        Folder{root / "new" / "com.orvane.veydra", 0, "从空白开始"}}) {
    CliRun r = runCli({"doctor", "--data-dir", f.dir.string()});
    EXPECT_EQ(r.status, f.status) << r.out;
    EXPECT_NE(r.out.find(f.says), std::string::npos) << f.says << "\n" << r.out;
  }
  // Looks at the parent, so creating either of the two missing levels would be noticed.
  EXPECT_FALSE(fs::exists(root / "new"));
  // Reached even after a failed check, since EXPECT, unlike ASSERT, doesn't leave the test.
  fs::remove_all(root);
}

// Status 2 is kept for wrong arguments, apart from the 1 that reports unusable data.
TEST(Doctor, DataDirWithoutAValueIsAUsageError) {
  EXPECT_EQ(runCli({"doctor", "--data-dir"}).status, 2);
  EXPECT_EQ(runCli({"doctor", "--bogus"}).status, 2);
}

// No --data-dir is given, so the folder must be derived from the environment passed to runCli.
TEST(Doctor, DefaultFolderComesFromXdgDataHome) {
  fs::path home = fs::temp_directory_path() / ("veydra-doctor-xdg-" + std::to_string(::getpid()));
  fs::create_directories(home / "com.orvane.veydra");
  std::ofstream(home / "com.orvane.veydra" / "store.json") << kGood;
  CliRun r = runCli({"doctor"}, "UTC", {{"XDG_DATA_HOME", home.string()}});
  EXPECT_EQ(r.status, 0) << r.out;
  // The printed path shows which folder was chosen; the record count after it shows that its store
  // was really read.
  EXPECT_NE(r.out.find((home / "com.orvane.veydra").string()), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("使用数据文件里的 2 条记录"), std::string::npos) << r.out;
  fs::remove_all(home);
}

}  // namespace
}  // namespace veydra::cli
