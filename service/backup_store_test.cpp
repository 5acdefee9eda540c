/*
 * Runs the backup store against a real database in a temporary folder, covering retention, lock
 * leases, etag checks and the recycle bin. The fixture opens a fresh store for each test, so no
 * test sees another's files. Time is passed in as a number, so leases run out by adding to a fixed
 * moment instead of waiting. The etag answered by a create or save feeds the next save, which
 * makes the order of the calls matter.
 */
#include "service/backup_store.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace veydra::service {
namespace {

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs side by side out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("veydra-store-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run may have left this folder behind, and old files would upset the counts.
    std::filesystem::remove_all(dir_);
    std::string error;
    store_ = BackupStore::open(dir_.string(), &error);
    ASSERT_TRUE(store_) << error;
  }
  void TearDown() override {
    // The store goes before its folder, so no live store loses the files beneath it.
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::unique_ptr<BackupStore> store_;
};

// Noon UTC on 2026-12-06, which is why the expected backup names contain 20261206-120000 followed
// by three digits of milliseconds.
constexpr std::int64_t kNow = 1796558400000;

TEST_F(Store, RetentionKeepsTheNewestPerVersionAndPlatform) {
  // Each upload is one millisecond later than the last, so the age order is definite: with 30
  // kept, 0 to 4 go and 5 to 34 stay.
  for (int i = 0; i < 35; ++i) {
    auto a = store_->storeBackup({"v1.1.0", "pc", "{\"n\":" + std::to_string(i) + "}", 1, kNow + i}, 30);
    ASSERT_EQ(a.outcome, Outcome::Done) << a.error;
  }
  // As old as the very first pc upload, this one survives only if retention counts each platform
  // apart.
  ASSERT_EQ(store_->storeBackup({"v1.1.0", "app", "{\"n\":\"app\"}", 1, kNow}, 30).outcome, Outcome::Done);
  EXPECT_EQ(store_->backupCount("v1.1.0", "pc"), 30u);
  EXPECT_EQ(store_->backupCount("v1.1.0", "app"), 1u);
  std::string error;
  EXPECT_EQ(store_->latestBackup("v1.1.0", "pc", &error), "{\"n\":34}");
  EXPECT_EQ(store_->latestBackup("v1.1.0", "app", &error), "{\"n\":\"app\"}");
  EXPECT_EQ(store_->latestBackup("v9", "pc", &error), std::nullopt);
  // The empty error tells "no such backup" from a database failure, as both answer nullopt.
  EXPECT_EQ(error, "");
  // The oldest five went, the newest stayed; every backup is a file.
  auto files = store_->listFiles(kNow, &error);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->size(), 31u);
  // The last digits are i, so 004 is the newest backup removed and the next line's 005 the oldest
  // one kept.
  EXPECT_FALSE(store_->openFile("backup-v1_1_0-pc-20261206-120000004", kNow, &error));
  EXPECT_TRUE(store_->openFile("backup-v1_1_0-pc-20261206-120000005", kNow, &error));
}

TEST_F(Store, SameMillisecondUploadsGetNumberedNames) {
  auto a = store_->storeBackup({"v1.1.0", "pc", "{}", 0, kNow}, 30);
  auto b = store_->storeBackup({"v1.1.0", "pc", "{}", 0, kNow}, 30);
  EXPECT_EQ(a.value, "backup-v1_1_0-pc-20261206-120000000");
  EXPECT_EQ(b.value, "backup-v1_1_0-pc-20261206-120000000-1");
}

TEST_F(Store, LocksLeaseAndBlockOthers) {
  ASSERT_EQ(store_->create("notes", "{}", 0, kNow).outcome, Outcome::Done);
  EXPECT_EQ(store_->takeLock("missing", "a#0001", kNow, 1000).outcome, Outcome::NoFile);
  EXPECT_EQ(store_->takeLock("notes", "a#0001", kNow, 1000).outcome, Outcome::Done);
  // The first lease runs to kNow + 1000, so 500 ms of it are left here.
  auto other = store_->takeLock("notes", "b#0002", kNow + 500, 1000);
  EXPECT_EQ(other.outcome, Outcome::Locked);
  EXPECT_EQ(other.lock->holder, "a#0001");
  EXPECT_EQ(store_->releaseLock("notes", "b#0002", kNow + 500).outcome, Outcome::NotHeld);
  // Renewal moves the end of the lease.
  EXPECT_EQ(store_->takeLock("notes", "a#0001", kNow + 900, 1000).lock->expiresMs, kNow + 1900);
  // The first lease would have ended at kNow + 1000; only the renewal to kNow + 1900 still blocks
  // here.
  EXPECT_EQ(store_->takeLock("notes", "b#0002", kNow + 1500, 1000).outcome, Outcome::Locked);
  // Once the lease ran out, anyone may take it.
  EXPECT_EQ(store_->takeLock("notes", "b#0002", kNow + 1900, 1000).outcome, Outcome::Done);
  EXPECT_EQ(store_->releaseLock("notes", "b#0002", kNow + 2000).outcome, Outcome::Done);
  // The released lease would have run to kNow + 2900, so this succeeds only because the release
  // ended it early.
  EXPECT_EQ(store_->takeLock("notes", "a#0001", kNow + 2000, 1000).outcome, Outcome::Done);
}

TEST_F(Store, SaveNeedsTheCurrentEtagAndNoOtherHolder) {
  auto created = store_->create("notes", "{\"v\":0}", 0, kNow);
  ASSERT_EQ(created.outcome, Outcome::Done);
  EXPECT_EQ(store_->create("notes", "{}", 0, kNow).outcome, Outcome::Exists);
  // An empty holder may save while nobody holds the lock.
  auto first = store_->save("notes", "{\"v\":1}", 1, created.value, "", kNow + 1);
  ASSERT_EQ(first.outcome, Outcome::Done);
  EXPECT_NE(first.value, created.value);
  EXPECT_EQ(store_->save("notes", "{\"v\":2}", 1, created.value, "", kNow + 2).outcome, Outcome::Stale);
  ASSERT_EQ(store_->takeLock("notes", "a#0001", kNow + 3, 1000).outcome, Outcome::Done);
  // The etag is current here, so the lock alone is the reason for the refusal.
  EXPECT_EQ(store_->save("notes", "{\"v\":2}", 1, first.value, "b#0002", kNow + 4).outcome, Outcome::Locked);
  // The same etag still works, which shows that the refused saves changed nothing.
  EXPECT_EQ(store_->save("notes", "{\"v\":2}", 1, first.value, "a#0001", kNow + 4).outcome, Outcome::Done);
  EXPECT_EQ(store_->save("gone", "{}", 0, "x", "", kNow).outcome, Outcome::NoFile);
  std::string error;
  EXPECT_EQ(store_->openFile("notes", kNow + 5, &error)->content, "{\"v\":2}");
}

TEST_F(Store, DeleteMovesIntoTheRecycleBin) {
  ASSERT_EQ(store_->create("notes", "{\"keep\":1}", 0, kNow).outcome, Outcome::Done);
  ASSERT_EQ(store_->takeLock("notes", "a#0001", kNow, 1000).outcome, Outcome::Done);
  EXPECT_EQ(store_->remove("notes", "b#0002", kNow).outcome, Outcome::Locked);
  EXPECT_EQ(store_->remove("notes", "a#0001", kNow).outcome, Outcome::Done);
  std::string error;
  EXPECT_FALSE(store_->openFile("notes", kNow, &error));
  EXPECT_EQ(store_->recycledCount("notes"), 1u);
  EXPECT_EQ(store_->remove("notes", "a#0001", kNow).outcome, Outcome::NoFile);
  // The name is free again, without the old lock.
  ASSERT_EQ(store_->create("notes", "{}", 0, kNow).outcome, Outcome::Done);
  // The first holder's lease would run to kNow + 1000, so this fails if the lock outlives the
  // deleted file.
  EXPECT_EQ(store_->takeLock("notes", "b#0002", kNow, 1000).outcome, Outcome::Done);
}

TEST_F(Store, HostileNamesAreOnlyData) {
  // The quote and bracket would close a string literal if the name were pasted into a statement.
  const std::string name = "x'); DROP TABLE files; --";
  ASSERT_EQ(store_->create(name, "{}", 0, kNow).outcome, Outcome::Done);
  std::string error;
  EXPECT_TRUE(store_->openFile(name, kNow, &error));
  EXPECT_EQ(store_->listFiles(kNow, &error)->size(), 1u);
}

}  // namespace
}  // namespace veydra::service
