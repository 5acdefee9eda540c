/*
 * Checks the generated key shape, the stored state's round trip, the patches of a failed and then
 * a successful run, and the cutting of texts. The states are built in memory and times are fixed
 * numbers, so the clock has no part in the results.
 */
#include <gtest/gtest.h>

#include "core/api/api.h"
#include "core/backup/backup_state.h"
#include "core/backup/messages.h"
#include "core/backup/request_id.h"
#include "core/backup/schedule.h"
#include "core/tests/fixtures.h"

namespace veydra::core::backup {
namespace {

TEST(BackupKey, GeneratedKeysHaveTheKeyShape) {
  SecureBytes secret{};
  for (int first = 0; first < 256; first += 7)
    for (int second = 0; second < 256; second += 11) {
      secret[0] = static_cast<std::uint8_t>(first ^ second);
      std::string key = backupKey(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second), secret);
      EXPECT_EQ(key.size(), 40u);
      EXPECT_TRUE(hasBackupKeyShape(key)) << key;
    }
}

TEST(BackupState, StoredTextReadsBackUnchanged) {
  BackupState s;
  s.lastSuccessAt = "2026-12-06T12:00:00.000Z";
  s.lastError = "网络请求失败：\"引号\"\n换行";
  s.successCount = 41;
  EXPECT_EQ(readBackupState(formatBackupState(s)), s);
  EXPECT_EQ(readBackupState(formatBackupState(BackupState{})), BackupState{});
}

TEST(BackupState, SuccessAfterFailureLeavesNoError) {
  BackupState s = layOver(BackupState{}, failurePatch(std::string(300, 'e')));
  EXPECT_EQ(s.lastError->size(), kStoredErrorLength);
  // Applied over the failed state, so the stored error must be actively cleared and the count goes
  // from 0 to 1.
  s = layOver(s, successPatch(s, 1796558400000, "b-1"));
  EXPECT_EQ(s.lastError, std::nullopt);
  EXPECT_EQ(s.successCount, 1);
  // 1796558400000 is 2026-12-06T12:00:00Z, and the next run falls seven days later. The two checks
  // below pin the boundary: one millisecond earlier is not due, the exact moment is.
  EXPECT_EQ(nextDueAt(s), "2026-12-13T12:00:00.000Z");
  EXPECT_FALSE(isDue(s, 1796558400000 + kBackupIntervalMs - 1));
  EXPECT_TRUE(isDue(s, 1796558400000 + kBackupIntervalMs));
}

TEST(BackupMessages, CutKeepsStrayBytesCountedOnce) {
  // Bytes that are not UTF-8 still count one each and are never split.
  EXPECT_EQ(cutText("\xff\xfe"
                    "abc",
                    3),
            "\xff\xfe"
            "a");
  // \xe7 opens a three-byte character whose last byte is missing. The two bytes present count as
  // one unit, so a limit of 2 keeps the whole text.
  EXPECT_EQ(cutText("a\xe7\xbd", 2), "a\xe7\xbd");
  EXPECT_EQ(cutText("", 5), "");
}

}  // namespace
}  // namespace veydra::core::backup
