// What a failing system call does to a save: the error text names the step,
// and store.json / store.json.bak stay whole.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "storage/store_service.h"
#include "storage/testing/faulty_io.h"
#include "storage/testing/temp_dir.h"

namespace veydra::storage {
namespace {

using testing::FaultyIo;
using testing::readBytes;
using testing::TempDir;

// One injected fault and what a save must leave behind. The test body is shared, so a new failing
// step needs just another row in the table below.
struct SaveFault {
  const char* name;
  // The call to fail, the errno it fails with and the path filter go to failOn together. The
  // filter matters because one save makes several calls of the same kind, such as a rename for the
  // store and another for the backup.
  FaultyIo::Op op;
  int error;
  const char* pathPart;
  // Compared for equality, so it holds the step's prefix and the system's text with its number.
  const char* expected;
  // A failure before the new store.json is in place never touches the old
  // backup, and never leaves store.json.bak as a second name of store.json.
  bool backupRefreshed;
  // True once the temporary file has been opened: saveStore closes it on a later failure but does
  // not unlink it. A refused open or mkdir leaves nothing.
  bool tempLeftBehind;
};

// Two plain saves: store.json holds [2] and store.json.bak holds [1].
void saveOneThenTwo(const std::filesystem::path& dir) {
  StoreService plain(dir);
  ASSERT_TRUE(plain.saveStore("[1]").ok);
  ASSERT_TRUE(plain.saveStore("[2]").ok);
}

class SaveFaultTest : public ::testing::TestWithParam<SaveFault> {
 protected:
  TempDir tmp;
};

TEST_P(SaveFaultTest, FailureNamesTheStepAndKeepsTheStoreWhole) {
  const SaveFault& f = GetParam();
  auto dir = tmp.path() / "data";
  ASSERT_NO_FATAL_FAILURE(saveOneThenTwo(dir));
  FaultyIo io;
  io.failOn(f.op, f.error, f.pathPart);
  StoreService service(dir, io);
  auto r = service.saveStore("[3]");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error, f.expected);
  EXPECT_EQ(readBytes(dir / "store.json"), "[2]");
  EXPECT_EQ(readBytes(dir / "store.json.bak"), f.backupRefreshed ? "[2]" : "[1]");
  EXPECT_NE(testing::inodeOf(dir / "store.json"), testing::inodeOf(dir / "store.json.bak"));
  EXPECT_EQ(std::filesystem::exists(dir / tempFileName()), f.tempLeftBehind);
  EXPECT_FALSE(std::filesystem::exists(dir / backupSideName()));

  // The next save, without the fault, goes through and truncates the leftover.
  StoreService healthy(dir);
  ASSERT_TRUE(healthy.saveStore("[4]").ok);
  EXPECT_EQ(readBytes(dir / "store.json"), "[4]");
  EXPECT_EQ(readBytes(dir / "store.json.bak"), "[2]");
}

// The link row uses EACCES because noHardLinks does not list it; EPERM would switch to a byte copy
// and the save could go on. A failing close shares the text of a failing write, as it can report a
// late write error.
INSTANTIATE_TEST_SUITE_P(
    Steps, SaveFaultTest,
    ::testing::Values(SaveFault{"LinkRefused", FaultyIo::Op::kLink, EACCES, "store.json",
                                "备份旧数据失败：Permission denied (os error 13)", false, false},
                      SaveFault{"TempCannotBeCreated", FaultyIo::Op::kOpen, EACCES, ".tmp",
                                "创建临时数据文件失败：Permission denied (os error 13)", false, false},
                      SaveFault{"WriteFails", FaultyIo::Op::kWrite, ENOSPC, ".tmp",
                                "写入临时数据文件失败：No space left on device (os error 28)", false, true},
                      SaveFault{"FlushFails", FaultyIo::Op::kFsync, EIO, ".tmp",
                                "同步临时数据文件失败：Input/output error (os error 5)", false, true},
                      SaveFault{"CloseReportsLateError", FaultyIo::Op::kClose, EDQUOT, ".tmp",
                                "写入临时数据文件失败：Disk quota exceeded (os error 122)", false, true},
                      SaveFault{"RenameFails", FaultyIo::Op::kRename, EBUSY, ".tmp",
                                "替换数据文件失败：Device or resource busy (os error 16)", false, true},
                      SaveFault{"FolderCannotBeCreated", FaultyIo::Op::kMkdir, EACCES, "data",
                                "创建应用数据目录失败：Permission denied (os error 13)", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFaults, BackupRenameFailingAfterTheReplacementKeepsTheEarlierBackup) {
  TempDir tmp;
  auto dir = tmp.path() / "data";
  ASSERT_NO_FATAL_FAILURE(saveOneThenTwo(dir));
  FaultyIo io;
  io.failOn(FaultyIo::Op::kRename, EIO, backupSideName());
  StoreService service(dir, io);
  auto r = service.saveStore("[3]");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("备份旧数据失败：Input/output error (os error 5)", 0), 0u) << r.error;
  EXPECT_EQ(readBytes(dir / "store.json"), "[3]") << "the new version is saved";
  EXPECT_EQ(readBytes(dir / "store.json.bak"), "[1]") << "the earlier backup is whole";
  EXPECT_FALSE(std::filesystem::exists(dir / backupSideName()));
}

TEST(SaveFaults, FolderFlushFailureIsReportedAfterTheReplacement) {
  TempDir tmp;
  auto dir = tmp.path() / "data";
  FaultyIo io;
  StoreService service(dir, io);
  // A clean first save creates the folder and gives the second save a version to back up.
  ASSERT_TRUE(service.saveStore("[1]").ok);
  // Only the folder itself matches a path that ends in "data".
  io.failOn(FaultyIo::Op::kFsync, EIO, "/data");
  auto r = service.saveStore("[2]");
  // The new file is in place but may not survive a power cut: say so.
  ASSERT_FALSE(r.ok);
  // The failed flush is kept until the backup has been renamed and is returned last, which is why
  // the backup below already holds "[1]".
  EXPECT_EQ(r.error, "替换数据文件失败：Input/output error (os error 5)");
  EXPECT_EQ(readBytes(dir / "store.json"), "[2]");
  EXPECT_EQ(readBytes(dir / "store.json.bak"), "[1]");
}

// EPERM from link is one of the errors that make prepareBackup write a flushed copy under the side
// name.
TEST(SaveFaults, FileSystemWithoutHardLinksGetsAByteCopy) {
  TempDir tmp;
  auto dir = tmp.path() / "data";
  FaultyIo io;
  io.failOn(FaultyIo::Op::kLink, EPERM);
  StoreService service(dir, io);
  // The first save has nothing to back up, the second copies "[1]" and the third "[2]", so the
  // third also replaces an existing backup.
  for (const char* v : {"[1]", "[2]", "[3]"}) ASSERT_TRUE(service.saveStore(v).ok);
  EXPECT_EQ(readBytes(dir / "store.json.bak"), "[2]");
  EXPECT_EQ(readBytes(dir / "store.json"), "[3]");
  EXPECT_NE(testing::inodeOf(dir / "store.json"), testing::inodeOf(dir / "store.json.bak"));
}

TEST(SaveFaults, FailedByteCopyAbortsBeforeTheStoreIsTouched) {
  TempDir tmp;
  auto dir = tmp.path() / "data";
  ASSERT_NO_FATAL_FAILURE(saveOneThenTwo(dir));
  FaultyIo io;
  io.failOn(FaultyIo::Op::kLink, EXDEV);
  io.failOn(FaultyIo::Op::kWrite, ENOSPC, backupSideName());
  StoreService service(dir, io);
  auto r = service.saveStore("[3]");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error, "备份旧数据失败：No space left on device (os error 28)");
  EXPECT_EQ(readBytes(dir / "store.json"), "[2]");
  EXPECT_EQ(readBytes(dir / "store.json.bak"), "[1]");
  EXPECT_FALSE(std::filesystem::exists(dir / backupSideName()));
}

// A real full disk: a 256 KiB tmpfs. Mounting needs root (and a kernel that
// lets this process mount); without that the test says why it did not run.
TEST(SaveFaults, FullDiskFailsTheWriteAndLeavesBothFilesWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root; run the suite as root";
  TempDir tmp;
  auto mountPoint = tmp.path() / "small";
  std::filesystem::create_directory(mountPoint);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << systemErrorText(errno);
  // Declared after tmp and so destroyed before it: the mount is detached by the time the folder's
  // own destructor runs, also when an ASSERT returns early.
  struct Unmount {
    std::filesystem::path p;
    ~Unmount() { umount2(p.c_str(), MNT_DETACH); }
  } unmount{mountPoint};

  auto dir = mountPoint / "com.orvane.veydra";
  StoreService service(dir);
  ASSERT_TRUE(service.saveStore("[1]").ok);
  ASSERT_TRUE(service.saveStore("[2]").ok);
  // About 400 KiB against a 256 KiB disk. A write may first take a part; writeAll then offers the
  // rest and gets ENOSPC.
  std::string huge = "[\"" + std::string(400 * 1024, 'x') + "\"]";
  // The backup is prepared with a hard link, which needs no second copy of the data, so the disk
  // fills in the write of the temporary file.
  auto r = service.saveStore(huge);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error, "写入临时数据文件失败：No space left on device (os error 28)");
  EXPECT_EQ(readBytes(dir / "store.json"), "[2]");
  EXPECT_EQ(readBytes(dir / "store.json.bak"), "[1]") << "a failed save leaves the earlier backup";
  // Once the save is smaller again, the truncated leftover frees its space.
  ASSERT_TRUE(service.saveStore("[3]").ok);
  EXPECT_EQ(readBytes(dir / "store.json"), "[3]");
}

}  // namespace
}  // namespace veydra::storage
