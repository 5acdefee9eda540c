/*
 * Holds the state rules as pure functions that take the time as an argument and leave storage to
 * the caller. Stored text goes through readBackupState, layOver applies a patch, and
 * formatBackupState gives the text to write back. A run lays down attemptPatch first, then
 * successPatch or failurePatch.
 */
#include "core/backup/backup_state.h"

#include "core/backup/backup_json.h"
#include "core/backup/messages.h"

namespace veydra::core::backup {

std::string backupStateKey(std::string_view versionSegment) {
  return std::string(kStateKeyPrefix) + std::string(versionSegment);
}

BackupState readBackupState(std::optional<std::string_view> stored) {
  if (!stored) return {};
  auto parsed = parseJson(*stored);
  if (!parsed) return {};
  return parsed->get<BackupState>();
}

BackupState layOver(BackupState state, const BackupStatePatch& patch) {
  // Each test asks whether the patch sets the member; the inner optional is then copied, so an
  // empty one erases the old text.
  if (patch.lastSuccessAt) state.lastSuccessAt = *patch.lastSuccessAt;
  if (patch.lastAttemptAt) state.lastAttemptAt = *patch.lastAttemptAt;
  if (patch.lastError) state.lastError = *patch.lastError;
  if (patch.lastName) state.lastName = *patch.lastName;
  if (patch.successCount) state.successCount = *patch.successCount;
  return state;
}

std::string formatBackupState(const BackupState& state) { return toCompactJson(Json(state)); }

BackupStatePatch attemptPatch(EpochMs now) {
  BackupStatePatch p;
  p.lastAttemptAt = std::optional<std::string>{formatIsoTimestamp(now)};
  return p;
}

BackupStatePatch successPatch(const BackupState& before, EpochMs startedAt, const std::optional<std::string>& name) {
  BackupStatePatch p;
  p.lastSuccessAt = std::optional<std::string>{formatIsoTimestamp(startedAt)};
  p.lastError = std::optional<std::string>{};
  // Sets the member even when `name` is nullopt, so a success without a name clears the previous
  // one.
  p.lastName = name;
  p.successCount = before.successCount + 1;
  return p;
}

BackupStatePatch failurePatch(std::string_view message) {
  BackupStatePatch p;
  p.lastError = std::optional<std::string>{cutText(message, kStoredErrorLength)};
  return p;
}

}  // namespace veydra::core::backup
