// Crash safety: a child process saves documents of growing size in a loop and
// is killed with SIGKILL at random moments. After every kill store.json must
// be one complete version that was written, and store.json.bak an earlier (or
// the same) complete version, or absent.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "storage/store_service.h"
#include "storage/testing/temp_dir.h"

namespace veydra::storage {
namespace {

using testing::readBytes;

// Version v is fully determined by v, so the parent can check any file it finds.
std::string versionText(long v) {
  size_t size = static_cast<size_t>(v % 97) * 1500 + 10;
  return R"({"v":)" + std::to_string(v) + R"(,"pad":")" + std::string(size, static_cast<char>('a' + v % 26)) + "\"}";
}

// Answers the version a file holds after checking it is exactly that version's
// text; -1 when absent; fails the test when torn or foreign.
long versionIn(const std::filesystem::path& path) {
  auto bytes = readBytes(path);
  if (!bytes) return -1;
  auto doc = nlohmann::json::parse(*bytes, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << path << " is not JSON (" << bytes->size() << " bytes)";
  if (doc.is_discarded() || !doc.contains("v")) return -2;
  long v = doc["v"].get<long>();
  EXPECT_EQ(*bytes, versionText(v)) << path << " is not a version that was written";
  return v;
}

[[noreturn]] void saveForever(const std::filesystem::path& dir, long from) {
  StoreService service(dir);
  for (long v = from;; ++v)
    if (!service.saveStore(versionText(v)).ok) _exit(3);
}

TEST(StoreCrash, SigkillAtRandomMomentsNeverTearsTheStoreOrItsBackup) {
  testing::TempDir tmp;
  auto dir = tmp.path() / "com.orvane.veydra";
  std::mt19937 random(20260101);
  std::uniform_int_distribution<int> delayUs(0, 15000);
  long next = 1, lastStore = -1;
  int kills = 0;
  for (int round = 0; round < 220; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) saveForever(dir, next);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself: " << status;
    ++kills;

    long store = versionIn(dir / "store.json");
    long backup = versionIn(dir / "store.json.bak");
    if (store == -1) {
      EXPECT_EQ(backup, -1) << "a backup without a store file";
    } else {
      EXPECT_GE(store, lastStore) << "the store went back in time";
      EXPECT_LE(backup, store) << "the backup is newer than the store";
      if (backup >= 0) {
        EXPECT_GE(backup, 1);
      }
    }
    if (HasFailure()) break;
    lastStore = store;
    next = std::max(next, store + 1);
  }
  EXPECT_GE(kills, 200);
  EXPECT_GT(lastStore, 1) << "no save completed between kills; the test proved nothing";
}

// Two processes saving into one folder at once (what the folder lock stops;
// the file names alone must still keep every file whole where a lock cannot
// hold). Both are killed at random moments; store.json and its backup must
// each be one complete version written by either.
TEST(StoreCrash, TwoWritersAtOnceNeverTearTheStore) {
  testing::TempDir tmp;
  auto dir = tmp.path() / "com.orvane.veydra";
  std::mt19937 random(20260202);
  std::uniform_int_distribution<int> delayUs(500, 20000);
  long next = 1;
  int torn = 0, rounds = 0;
  for (int round = 0; round < 120; ++round) {
    pid_t a = fork();
    if (a == 0) saveForever(dir, next);
    pid_t b = fork();
    if (b == 0) saveForever(dir, next + 1000000);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(a, SIGKILL);
    kill(b, SIGKILL);
    waitpid(a, nullptr, 0);
    waitpid(b, nullptr, 0);
    ++rounds;
    for (const char* name : {"store.json", "store.json.bak"}) {
      auto bytes = readBytes(dir / name);
      if (!bytes) continue;
      auto doc = nlohmann::json::parse(*bytes, nullptr, false);
      bool whole = !doc.is_discarded() && doc.contains("v") && *bytes == versionText(doc["v"].get<long>());
      if (!whole) ++torn;
      EXPECT_TRUE(whole) << name << " torn after round " << round << " (" << bytes->size() << " bytes)";
    }
    next += 5000;
    if (HasFailure()) break;
  }
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(rounds, 120);
  EXPECT_TRUE(readBytes(dir / "store.json")) << "no save completed; the test proved nothing";
}

}  // namespace
}  // namespace veydra::storage
