/*
 * Runs StoreService against real folders and checks both its answers and the bytes, links and
 * modes it leaves on disk. The fixture gives each test a fresh temporary folder and names the data
 * folder inside it, which does not exist until the service or the test creates it. Most tests save
 * through the service and then read the files directly, so a fault in loading cannot hide one in
 * saving. Damaged stores are planted by writing files behind the service's back. The environment
 * and umask tests change state of the whole process, so they must not share it with tests running
 * in other threads.
 */
#include "storage/store_service.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "storage/testing/faulty_io.h"
#include "storage/testing/temp_dir.h"

namespace veydra::storage {
namespace {

using testing::FaultyIo;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

class StoreServiceTest : public ::testing::Test {
 protected:
  // Handed to the service as the complete data folder. A test that creates nothing here first sees
  // the state of a first run.
  std::filesystem::path dir() const { return tmp.path() / "com.orvane.veydra"; }
  std::filesystem::path store() const { return dir() / "store.json"; }
  std::filesystem::path backup() const { return dir() / "store.json.bak"; }
  // The name carries the process id, so it is asked for rather than written out. It equals the
  // service's own only because both run in one process.
  std::filesystem::path temp() const { return dir() / tempFileName(); }

  // A failed ASSERT_TRUE returns from this helper only: the test is marked as failed, but its
  // remaining lines still run.
  void save(StoreService& s, const std::string& json) {
    auto r = s.saveStore(json);
    ASSERT_TRUE(r.ok) << r.error;
  }

  TempDir tmp;
};

TEST_F(StoreServiceTest, FirstRunAnswersNullAndTheFirstSaveMakesNoBackup) {
  StoreService service(dir());
  auto loaded = service.loadStore();
  ASSERT_TRUE(loaded.ok) << loaded.error;
  // Two layers: the result is ok, and the optional inside it is empty because no file exists.
  EXPECT_FALSE(loaded.value->has_value());
  EXPECT_TRUE(std::filesystem::is_directory(dir())) << "every store command creates the folder";

  save(service, R"({"v":1})");
  EXPECT_EQ(readBytes(store()), R"({"v":1})");
  EXPECT_FALSE(std::filesystem::exists(backup()));
  auto noBackup = service.loadStoreBackup();
  ASSERT_TRUE(noBackup.ok);
  EXPECT_FALSE(noBackup.value->has_value());
}

TEST_F(StoreServiceTest, AfterEachSaveTheBackupHoldsTheVersionBefore) {
  StoreService service(dir());
  for (int n = 1; n <= 6; ++n) {
    std::string version = R"({"v":)" + std::to_string(n) + "}";
    save(service, version);
    EXPECT_EQ(*service.loadStore().value, version);
    // The first save had nothing to replace, so there is no backup to compare yet. At n = 3 the
    // store holds version 3 and the backup version 2.
    if (n > 1) {
      EXPECT_EQ(*service.loadStoreBackup().value, R"({"v":)" + std::to_string(n - 1) + "}");
    }
  }
  // The backup is prepared under this side name, which must be gone once the save is done.
  EXPECT_FALSE(std::filesystem::exists(dir() / backupSideName()));
}

TEST_F(StoreServiceTest, BackupIsTheOldFileNotASecondNameOfTheNewOne) {
  // A fresh service has no memory of the file on disk, and a second service
  // sees files written by the first: both paths must keep distinct versions.
  {
    StoreService first(dir());
    save(first, "[1]");
  }
  // This service did not write "[1]" itself, so its first save has to judge the file from disk.
  // Its second save meets a file it wrote, which takes the other path.
  StoreService second(dir());
  save(second, "[2]");
  save(second, "[3]");
  EXPECT_EQ(readBytes(backup()), "[2]");
  EXPECT_EQ(readBytes(store()), "[3]");
  // Comparing bytes alone would not show a hard link left between the two names; different inode
  // numbers do.
  EXPECT_NE(testing::inodeOf(store()), testing::inodeOf(backup()));
}

TEST_F(StoreServiceTest, HandEditedNonJsonStoreIsAnsweredAsItIsAndKeepsTheOldBackup) {
  // A byte order mark before valid JSON counts as damage: the interface's
  // JSON.parse refuses such a file, so it must not replace the last good backup.
  for (std::string handMade : {"not json at all ✗", "\xEF\xBB\xBF[9]"}) {
    // Without a clean start the second case would inherit the store and backup of the first.
    std::filesystem::remove_all(dir());
    StoreService service(dir());
    save(service, "[1]");
    save(service, "[2]");
    // Truncating in place keeps the inode, so the inode number alone cannot tell the service that
    // this is no longer the "[2]" it wrote.
    writeBytes(store(), handMade);
    EXPECT_EQ(*service.loadStore().value, handMade);
    save(service, "[3]");
    // "[2]" was overwritten before any save could make it the backup, so "[1]" is still the last
    // valid earlier version.
    EXPECT_EQ(readBytes(backup()), "[1]") << handMade;
    EXPECT_EQ(readBytes(store()), "[3]");
  }
}

TEST_F(StoreServiceTest, EmptyStoreIsTheEmptyTextAndNeverBecomesTheBackup) {
  StoreService service(dir());
  save(service, "[1]");
  save(service, "[2]");
  writeBytes(store(), "");
  auto loaded = service.loadStore();
  ASSERT_TRUE(loaded.ok);
  // A file that is present but empty must differ from a missing one, which would give an empty
  // optional here.
  ASSERT_TRUE(loaded.value->has_value());
  EXPECT_EQ(**loaded.value, "");
  save(service, "[3]");
  EXPECT_EQ(readBytes(backup()), "[1]");
}

TEST_F(StoreServiceTest, InvalidJsonIsRefusedWithTheParserMessageAndTouchesNothing) {
  StoreService service(dir());
  save(service, "[1]");
  save(service, "[2]");
  // Planted under the name the next save would write to. Finding it intact below shows that the
  // text is refused before the temporary file is touched.
  writeBytes(temp(), "leftover");
  auto r = service.saveStore("{");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("拒绝保存非法 JSON：", 0), 0u) << r.error;
  // The only character is at column 1, and the parser fails on the end of input after it, hence
  // column 2.
  EXPECT_NE(r.error.find("line 1, column 2"), std::string::npos) << r.error;
  // The parser library's own exception tag must not show in the interface's text.
  EXPECT_EQ(r.error.find("[json.exception"), std::string::npos) << r.error;
  EXPECT_EQ(readBytes(store()), "[2]");
  EXPECT_EQ(readBytes(backup()), "[1]");
  EXPECT_EQ(readBytes(temp()), "leftover");
}

TEST_F(StoreServiceTest, InvalidJsonNamesTheLineAndColumnOfTheFault) {
  StoreService service(dir());
  struct Fault {
    std::string text;
    const char* place;
  };
  // Columns count from 1 on each line: in " 1e4x]" the blank is column 1 and the stray x column 5.
  // The NUL case passes its length of 4, since a plain literal would end before the NUL and leave
  // the valid text 123. The first case fixes only the line.
  for (const Fault& f :
       {Fault{"{\n  \"a\": 1,\n  \"b\": ]\n}", "line 3, column"}, Fault{"[1,\n 1e4x]", "line 2, column 5"},
        Fault{std::string("123\0", 4), "line 1, column 4"},  // JSON.parse refuses the NUL
        Fault{"\xEF\xBB\xBF{}", "line 1, column 1"}}) {
    auto r = service.saveStore(f.text);
    ASSERT_FALSE(r.ok) << f.text;
    EXPECT_EQ(r.error.rfind("拒绝保存非法 JSON：", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(f.place), std::string::npos) << r.error;
  }
  EXPECT_FALSE(std::filesystem::exists(store()));
}

TEST_F(StoreServiceTest, AnyJsonValueIsSavedByteForByte) {
  StoreService service(dir());
  // Goes into the list below as c_str() because the elements of a braced list must share one type,
  // here const char*. That works as the text holds no NUL.
  std::string deep(2000, '[');
  deep += std::string(2000, ']');  // deeper than the fast validator goes
  // JSON.parse takes a lone surrogate escape (JSON.stringify writes one for a
  // half pair) and reads a number beyond double range as Infinity.
  for (std::string text : {"[]", "null", "0", "\"文本\"", " {\"a\" : [1, 2.5e3, true]}\n", "[\"\\ud800\"]",
                           "{\"shu\":1e400}", deep.c_str()}) {
    auto r = service.saveStore(text);
    ASSERT_TRUE(r.ok) << text.substr(0, 40) << ": " << r.error;
    // The leading blank, inner spacing and final newline of the object case must survive too: the
    // text is stored as given, not written out again from a parsed value.
    EXPECT_EQ(readBytes(store()), text);
  }
}

TEST_F(StoreServiceTest, TrailingTextAfterTheValueIsRefused) {
  StoreService service(dir());
  // No value at all, only blanks, two values, a trailing comma, an unclosed object and a cut-off
  // literal: each must fail without creating a store.
  for (const char* text : {"", "   ", "{} {}", "[1,]", "{\"a\":1", "nul"}) {
    auto r = service.saveStore(text);
    EXPECT_FALSE(r.ok) << '"' << text << '"';
  }
  EXPECT_FALSE(std::filesystem::exists(store()));
}

// One way to make the store file unreadable: `name` becomes the end of the test's name, `arrange`
// puts the bad file in place, and `systemText` is the text expected after the prefix.
struct ReadFault {
  const char* name;
  // A plain function pointer, so the lambdas given for it must not capture anything.
  void (*arrange)(const std::filesystem::path& store);
  const char* systemText;
};

class StoreReadFaultTest : public StoreServiceTest, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(StoreReadFaultTest, UnreadableStoreFileNamesThePathAndTheCause) {
  // `arrange` runs before any service call has created the folder, so the test makes it.
  std::filesystem::create_directories(dir());
  GetParam().arrange(store());
  StoreService service(dir());
  auto r = service.loadStore();
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error, "读取 " + store().string() + " 失败：" + GetParam().systemText);

  // The same file read as a user file fails with the user-file prefix.
  auto user = service.readTextFile(store());
  // The cause is the same, but this prefix carries no path, while the store's prefix names the
  // file.
  ASSERT_FALSE(user.ok);
  EXPECT_EQ(user.error, std::string("读取文件失败：") + GetParam().systemText);
}

// C3 opens a two-byte sequence that 28 cannot continue, and E6 9C are two bytes of a three-byte
// one, so the cases cover both a wrong and a missing byte. The looping link names itself, so
// following it never ends. The error numbers are those of Linux. The last lambda supplies readable
// test names, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Causes, StoreReadFaultTest,
    ::testing::Values(ReadFault{"Folder", [](const auto& p) { std::filesystem::create_directory(p); },
                                "Is a directory (os error 21)"},
                      ReadFault{"BadUtf8", [](const auto& p) { writeBytes(p, std::string("{\"a\":\"\xC3\x28\"}")); },
                                "stream did not contain valid UTF-8"},
                      ReadFault{"TruncatedUtf8", [](const auto& p) { writeBytes(p, std::string("ok \xE6\x9C")); },
                                "stream did not contain valid UTF-8"},
                      ReadFault{"LoopingLink", [](const auto& p) { std::filesystem::create_symlink(p.filename(), p); },
                                "Too many levels of symbolic links (os error 40)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreServiceTest, BackupReadFailuresUseTheirOwnPath) {
  // Creates a folder under the backup's own name, so that opening the backup succeeds or fails as
  // for a folder.
  std::filesystem::create_directories(backup());
  StoreService service(dir());
  auto r = service.loadStoreBackup();
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error, "读取 " + backup().string() + " 失败：Is a directory (os error 21)");
}

TEST_F(StoreServiceTest, MissingUserFileFailsWhileAMissingStoreIsNull) {
  StoreService service(dir());
  auto r = service.readTextFile(tmp.path() / "nope.json");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error, "读取文件失败：No such file or directory (os error 2)");
  // The same missing-file condition is no error for the store, which does not exist before the
  // first save.
  EXPECT_TRUE(service.loadStore().ok);
}

TEST_F(StoreServiceTest, UserFilesAreWrittenIntoNewFoldersAndReadBack) {
  StoreService service(dir());
  // Neither of the two folders exists yet, so the write has to create both.
  auto path = tmp.path() / "exports" / "2026" / "备份.json";
  ASSERT_TRUE(service.writeTextFile(path, "第一版，比较长的内容").ok);
  ASSERT_TRUE(service.writeTextFile(path, "短").ok);  // replaces, not overwrites in part
  auto r = service.readTextFile(path);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(*r.value, "短");
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

TEST_F(StoreServiceTest, UserFileErrorsNameTheFailingStep) {
  StoreService service(dir());
  writeBytes(tmp.path() / "plain", "x");
  // "plain" is a file, so no folder can be made below it and the folder step fails before any
  // writing.
  auto underFile = service.writeTextFile(tmp.path() / "plain" / "sub" / "a.txt", "t");
  ASSERT_FALSE(underFile.ok);
  EXPECT_EQ(underFile.error, "创建文件目录失败：Not a directory (os error 20)");

  std::filesystem::create_directories(tmp.path() / "folder");
  // Here the parent folder exists, so the folder step passes and the error comes from the write
  // step.
  auto ontoFolder = service.writeTextFile(tmp.path() / "folder", "t");
  ASSERT_FALSE(ontoFolder.ok);
  EXPECT_EQ(ontoFolder.error, "写入文件失败：Is a directory (os error 21)");
}

TEST_F(StoreServiceTest, DataFolderComesFromXdgDataHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv may invalidate what getenv returned. The old pointers are used later
  // only to tell whether a variable was set.
  std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";

  setenv("XDG_DATA_HOME", (tmp.path() / "xdg").c_str(), 1);
  // Built without a folder, so each command reads the environment again. That is why this one
  // object can follow the changes below.
  StoreService fromEnv;
  ASSERT_TRUE(fromEnv.saveStore("[1]").ok);
  EXPECT_EQ(readBytes(tmp.path() / "xdg" / "com.orvane.veydra" / "store.json"), "[1]");

  // A relative path does not count as set, so the folder must now come from HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", (tmp.path() / "home").c_str(), 1);
  ASSERT_TRUE(fromEnv.loadStore().ok);
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "home/.local/share/com.orvane.veydra"));

  writeBytes(tmp.path() / "blocker", "x");
  // The data folder would lie below a plain file, so creating it fails.
  setenv("XDG_DATA_HOME", (tmp.path() / "blocker").c_str(), 1);
  auto blocked = fromEnv.loadStore();
  ASSERT_FALSE(blocked.ok);
  EXPECT_EQ(blocked.error, "创建应用数据目录失败：Not a directory (os error 20)");

  // A variable that did not exist before is removed again, since being set and being absent are
  // different states.
  oldXdg ? setenv("XDG_DATA_HOME", keepXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

TEST_F(StoreServiceTest, ConcurrentSavesNeverOverlapAndTheLastOneStands) {
  FaultyIo io;
  // Must come before the threads start, so that every opening of the temporary file is counted.
  io.track(tempFileName());
  StoreService service(dir(), io);
  std::vector<std::thread> threads;
  // Each thread saves its own numbers, 0 to 24, 100 to 124 and so on. `t` is captured by value
  // because the loop changes it while the threads run.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) EXPECT_TRUE(service.saveStore("[" + std::to_string(t * 100 + i) + "]").ok);
    });
  for (auto& th : threads) th.join();
  // Exactly 1 says two things: the temporary file was opened through `io`, and no two descriptors
  // on it were open together. A 0 would mean the name never matched.
  EXPECT_EQ(io.mostOpenAtOnce(), 1);
  auto text = readBytes(store());
  ASSERT_TRUE(text);
  // Which save comes last is up to the scheduler, so only a complete, valid text can be expected.
  EXPECT_TRUE(jsonProblem(*text).empty());
}

TEST_F(StoreServiceTest, LinkedStoreFileStaysLinkedAndTheBackupIsAPlainFile) {
  // A store kept in a synced folder through a link: saves replace the file the
  // link names, and the backup is an ordinary file in the data folder.
  auto outside = tmp.path() / "synced";
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(dir());
  writeBytes(outside / "store.json", "[1]");
  std::filesystem::create_symlink(outside / "store.json", store());
  StoreService service(dir());
  save(service, "[2]");
  save(service, "[3]");
  // Renaming a new file over the link's own path would have turned it into a plain file and cut
  // off the synced copy.
  EXPECT_TRUE(std::filesystem::is_symlink(store()));
  EXPECT_EQ(readBytes(outside / "store.json"), "[3]");
  EXPECT_EQ(*service.loadStore().value, "[3]");
  EXPECT_FALSE(std::filesystem::is_symlink(backup()));
  EXPECT_TRUE(std::filesystem::is_regular_file(backup()));
  EXPECT_EQ(readBytes(backup()), "[2]");
  // The count covers everything in the linked folder, so store.json must be its only entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), {}), 1) << "no temporary file left";

  // A backup that is itself a link is replaced by a plain file, its target untouched.
  writeBytes(outside / "elsewhere", "keep");
  std::filesystem::remove(backup());
  std::filesystem::create_symlink(outside / "elsewhere", backup());
  save(service, "[4]");
  EXPECT_FALSE(std::filesystem::is_symlink(backup()));
  EXPECT_EQ(readBytes(backup()), "[3]");
  EXPECT_EQ(readBytes(outside / "elsewhere"), "keep");
}

TEST_F(StoreServiceTest, DanglingStoreLinkRefusesTheSaveAndStays) {
  std::filesystem::create_directories(dir());
  std::filesystem::create_symlink(tmp.path() / "gone" / "store.json", store());
  StoreService service(dir());
  // The link exists but the folder it points into does not, so there is nowhere to put the new
  // file.
  auto r = service.saveStore("[1]");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("替换数据文件失败：No such file or directory (os error 2)", 0), 0u) << r.error;
  // is_symlink looks at the link itself; exists would follow it and answer false.
  EXPECT_TRUE(std::filesystem::is_symlink(store()));
}

TEST_F(StoreServiceTest, OnlyTheOwnerCanReadTheDataFolderAndItsFiles) {
  mode_t old = umask(0);  // the modes must not depend on the caller's mask
  StoreService service(dir());
  save(service, "[1]");
  // The second save is needed for a backup to exist.
  save(service, "[2]");
  umask(old);
  for (const auto& [path, mode] : {std::pair{dir(), 0700u}, {store(), 0600u}, {backup(), 0600u}}) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    // The mask drops the file type bits, leaving the permissions to compare.
    EXPECT_EQ(st.st_mode & 0777, mode) << path;
  }
}

TEST_F(StoreServiceTest, UnusableStoreIsKeptAsideUnderADatedNameNeverReplacingOne) {
  StoreService service(dir());
  auto none = service.setAsideStore();
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_FALSE(none.value->has_value());

  std::vector<std::string> kept;
  // The second text is valid JSON: setting aside does not depend on the content being unparsable.
  for (std::string damaged : {"{\"records\":[1,2", "[\"another shape\"]"}) {
    writeBytes(store(), damaged);
    auto r = service.setAsideStore();
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.value->has_value());
    std::filesystem::path aside = **r.value;
    EXPECT_EQ(aside.parent_path(), dir());
    EXPECT_TRUE(aside.filename().string().starts_with("store.json.damaged-")) << aside;
    EXPECT_EQ(readBytes(aside), damaged);
    EXPECT_FALSE(std::filesystem::exists(store()));
    kept.push_back(aside.string());
  }
  // Both calls usually fall within one second and would get the same dated name, so the second
  // then has to take a suffix such as "-2".
  EXPECT_NE(kept[0], kept[1]) << "a second file kept in the same second must not replace the first";
  EXPECT_EQ(readBytes(kept[0]), "{\"records\":[1,2");
}

TEST_F(StoreServiceTest, LargeUnicodeDocumentRoundTripsExactly) {
  std::string doc = "{\"records\":[";
  // Gives about 1.1 MB full of three- and four-byte characters, so a read or write done in pieces
  // may split a character and must still join it exactly.
  for (int i = 0; i < 20000; ++i)
    doc += std::string(i ? "," : "") + R"({"content":"走到松园路三位楼顶😀","shu":)" + std::to_string(i % 101) + "}";
  doc += "]}";
  StoreService service(dir());
  save(service, doc);
  EXPECT_EQ(*service.loadStore().value, doc);
}

}  // namespace
}  // namespace veydra::storage
