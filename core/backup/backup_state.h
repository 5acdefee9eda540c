// What the backup client remembers between runs, one JSON text per application
// version under kq-almanac.backup.state.<version segment>. Reading never fails:
// a missing or unreadable text gives the defaults, and a member that is absent
// or of the wrong type keeps its default. Every store lays the changed members
// over the state read at that moment and writes the whole state back.
//
//   readBackupState(R"({"successCount":2})").successCount == 2   (others null)
//   formatBackupState(layOver(readBackupState(nullopt), {.lastError = "x"}))
//       == R"({"lastSuccessAt":null,"lastAttemptAt":null,"lastError":"x","lastName":null,"successCount":0})"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/time.h"

namespace veydra::core::backup {

inline constexpr std::string_view kStateKeyPrefix = "kq-almanac.backup.state.";

struct BackupState {
  std::optional<std::string> lastSuccessAt;
  std::optional<std::string> lastAttemptAt;
  std::optional<std::string> lastError;
  std::optional<std::string> lastName;
  std::int64_t successCount = 0;
  bool operator==(const BackupState&) const = default;
};

// The members a store changes; an unset member is left as it is, and a member
// set to nullopt-in-optional (`std::optional<std::string>{}`) is cleared.
struct BackupStatePatch {
  std::optional<std::optional<std::string>> lastSuccessAt;
  std::optional<std::optional<std::string>> lastAttemptAt;
  std::optional<std::optional<std::string>> lastError;
  std::optional<std::optional<std::string>> lastName;
  std::optional<std::int64_t> successCount;
  bool operator==(const BackupStatePatch&) const = default;
};

// The local key of the state: kStateKeyPrefix + the version segment.
std::string backupStateKey(std::string_view versionSegment);

// The stored text (nullopt: nothing stored) read over the defaults.
BackupState readBackupState(std::optional<std::string_view> stored);

// `state` with every member that `patch` sets replaced.
BackupState layOver(BackupState state, const BackupStatePatch& patch);

// The stored form: the five members in their fixed order, compact JSON.
std::string formatBackupState(const BackupState& state);

// The run passed its checks at `now`: the attempt time is written.
BackupStatePatch attemptPatch(EpochMs now);

// The upload of the run started at `startedAt` was stored: success time,
// cleared error, the service's name (or none), and one more than the count
// read when the run began (`before`).
BackupStatePatch successPatch(const BackupState& before, EpochMs startedAt, const std::optional<std::string>& name);

// The run failed with `message`: kept cut to kStoredErrorLength code points.
BackupStatePatch failurePatch(std::string_view message);

}  // namespace veydra::core::backup
