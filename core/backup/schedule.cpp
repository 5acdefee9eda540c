/*
 * Judges the timestamps in a BackupState against the caller's clock. decideRun asks isDue first
 * and looks at the last attempt only for a due backup. instantOf makes missing and unreadable
 * timestamps alike nullopt, so its callers handle one case.
 */
#include "core/backup/schedule.h"

namespace veydra::core::backup {
namespace {

std::optional<EpochMs> instantOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return parseIsoTimestamp(*text);
}

}  // namespace

bool isDue(const BackupState& state, EpochMs now) {
  auto last = instantOf(state.lastSuccessAt);
  if (!last || *last > now) return true;
  return now - *last >= kBackupIntervalMs;
}

ScheduleDecision decideRun(const BackupState& state, EpochMs now, bool force) {
  if (force) return {true, {}};
  if (!isDue(state, now)) return {false, std::string(kNotDue)};
  auto attempt = instantOf(state.lastAttemptAt);
  // An attempt after `now` has to be ruled out first, since its negative age would also be below
  // the guard.
  if (attempt && *attempt <= now && now - *attempt < kRetryGuardMs) return {false, std::string(kTriedRecently)};
  return {true, {}};
}

int pauseBeforeRetry(int attemptsMade) {
  if (attemptsMade <= 0 || attemptsMade >= kAttemptsPerRequest) return 0;
  return kPauseStepMs * attemptsMade;
}

std::optional<std::string> nextDueAt(const BackupState& state) {
  auto last = instantOf(state.lastSuccessAt);
  if (!last) return std::nullopt;
  return formatIsoTimestamp(*last + kBackupIntervalMs);
}

}  // namespace veydra::core::backup
