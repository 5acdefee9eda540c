// The data-folder lock between real processes: one holder at a time, the
// refused one told who holds it, the lock gone the moment its holder dies.
#include "storage/data_folder_lock.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "storage/store_service.h"
#include "storage/testing/temp_dir.h"

namespace veydra::storage {
namespace {

using testing::TempDir;
using testing::writeBytes;

// A child that takes the lock, says so through a pipe and waits to be killed.
struct Holder {
  // Above 0 only while there is a child to kill; -1 otherwise.
  pid_t pid = -1;
  explicit Holder(const std::filesystem::path& dir) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid = fork();
    // The child never leaves this branch: `lock` stays in scope while it pauses, so the lock is
    // held until the kill.
    if (pid == 0) {
      close(ready[0]);
      auto lock = DataFolderLock::acquire(dir, "测试程序");
      char c = lock.ok ? 'y' : 'n';
      if (write(ready[1], &c, 1) != 1) _exit(2);
      for (;;) pause();
    }
    // With the parent's write end closed, a child that dies before answering makes the read return
    // 0 instead of blocking forever.
    close(ready[1]);
    char c = 0;
    if (read(ready[0], &c, 1) != 1 || c != 'y') pid = -1;
    close(ready[0]);
  }
  void killNow() {
    // kill with -1 would signal every process this user may signal, and 0 the whole process group.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    // Waiting reaps the child; by then its descriptors are closed and the lock is gone, so the
    // caller can test for that at once.
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~Holder() { killNow(); }
};

TEST(DataFolderLock, ASecondProcessIsRefusedAndToldWhoHoldsTheFolder) {
  TempDir tmp;
  auto dir = tmp.path() / "com.orvane.veydra";
  Holder holder(dir);
  ASSERT_GT(holder.pid, 0) << "the first process could not take a free folder";

  auto refused = DataFolderLock::acquire(dir, "veydra-cli import");
  ASSERT_FALSE(refused.ok);
  // The process id in the text comes from the lock file the child wrote, and must equal the one
  // fork gave the parent.
  EXPECT_EQ(refused.error, "数据文件夹 " + dir.string() + " 正在被 测试程序（进程 " + std::to_string(holder.pid) +
                               "） 使用。同一个数据文件夹一次只能由一个程序写入，请先关闭它再试。");
  auto who = DataFolderLock::holder(dir);
  ASSERT_TRUE(who);
  EXPECT_EQ(who->program, "测试程序");
  EXPECT_EQ(who->pid, holder.pid);

  // SIGKILL leaves the lock file behind but not the lock.
  holder.killNow();
  EXPECT_FALSE(DataFolderLock::holder(dir));
  auto taken = DataFolderLock::acquire(dir, "Veydra");
  ASSERT_TRUE(taken.ok) << taken.error;
}

// flock belongs to the open file, not to the process. Each acquire opens the lock file anew, so a
// second one conflicts even inside one process.
TEST(DataFolderLock, OneProcessCannotTakeItTwiceAndReleasesItWhenDone) {
  TempDir tmp;
  auto dir = tmp.path() / "data";
  {
    auto first = DataFolderLock::acquire(dir, "Veydra");
    ASSERT_TRUE(first.ok) << first.error;
    auto again = DataFolderLock::acquire(dir, "Veydra");
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.error.find("（进程 " + std::to_string(getpid()) + "）"), std::string::npos) << again.error;
  }
  // The block above ended the life of `first`, which closed its descriptor and freed the lock.
  EXPECT_TRUE(DataFolderLock::acquire(dir, "Veydra").ok);
}

TEST(DataFolderLock, TakingTheLockMakesAPrivateFolderAndClearsKilledWritersLeftovers) {
  TempDir tmp;
  auto dir = tmp.path() / "a" / "com.orvane.veydra";
  std::filesystem::create_directories(dir);
  struct Entry {
    const char* name;
    bool leftover;
  };
  // Only a number may stand between the store name and the ending: 31337 marks a leftover, x does
  // not. The store, its backup and a damaged copy must survive.
  const Entry entries[] = {{"store.json.tmp", true},       {"store.json.bak.new", true},
                           {"store.json.31337.tmp", true}, {"store.json.bak.31337.new", true},
                           {"store.json", false},          {"store.json.bak", false},
                           {"store.json.x.tmp", false},    {"store.json.damaged-20260101-000000", false}};
  for (const Entry& e : entries) writeBytes(dir / e.name, "x");
  auto lock = DataFolderLock::acquire(dir, "Veydra");
  ASSERT_TRUE(lock.ok) << lock.error;
  for (const Entry& e : entries) EXPECT_EQ(std::filesystem::exists(dir / e.name), !e.leftover) << e.name;

  // Here even the parent `b` is missing, so acquire has to create two levels.
  auto fresh = tmp.path() / "b" / "com.orvane.veydra";
  auto second = DataFolderLock::acquire(fresh, "Veydra");
  ASSERT_TRUE(second.ok) << second.error;
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((fresh / kLockFileName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A regular file stands where the parent folder should be, so mkdir answers ENOTDIR. That is not
// the missing-parent case, so no parent is created and the error goes straight into the message.
TEST(DataFolderLock, AFolderThatCannotBeMadeIsTheCreationError) {
  TempDir tmp;
  writeBytes(tmp.path() / "blocker", "x");
  auto r = DataFolderLock::acquire(tmp.path() / "blocker" / "com.orvane.veydra", "Veydra");
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error, "创建应用数据目录失败：Not a directory (os error 20)");
}

}  // namespace
}  // namespace veydra::storage
