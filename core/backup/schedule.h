// When the backup client runs and how it retries: the weekly due test, the
// hour of rest after an attempt, the three attempts of a request with their
// pauses, and the next due time shown to the user.
//
//   isDue(state with lastSuccessAt 6 days 23 hours before now, now) == false
//   decideRun(that state, now, /*force=*/false) == {false, "还没到 7 天"}
//   pauseBeforeRetry(1) == 250;  pauseBeforeRetry(2) == 500
//   nextDueAt(state with lastSuccessAt "2026-12-01T08:00:00.000Z") == "2026-12-08T08:00:00.000Z"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/backup/backup_state.h"
#include "core/common/time.h"

namespace veydra::core::backup {

inline constexpr EpochMs kBackupIntervalMs = 604'800'000;  // 7 days
inline constexpr EpochMs kRetryGuardMs = 3'600'000;        // 1 hour
inline constexpr int kStartupDelayMs = 3000;
inline constexpr int kAttemptsPerRequest = 3;
inline constexpr int kAttemptTimeoutMs = 10'000;
inline constexpr int kPauseStepMs = 250;

inline constexpr std::string_view kNotDue = "还没到 7 天";
inline constexpr std::string_view kTriedRecently = "刚刚试过，稍后自动重试";

// Due when there is no last success, it does not read as a time, at least
// 7 days have passed since it, or it lies after `now` (a clock that was set
// ahead once must not stop the weekly backup until it catches up).
bool isDue(const BackupState& state, EpochMs now);

struct ScheduleDecision {
  bool run = false;
  std::string reason;  // when !run
  bool operator==(const ScheduleDecision&) const = default;
};

// Whether a run goes ahead at `now`: a forced run always does; otherwise it
// skips when not due, or when the last attempt lies less than an hour before
// `now` (an attempt time after `now` does not hold a run back).
ScheduleDecision decideRun(const BackupState& state, EpochMs now, bool force);

// The pause after `attemptsMade` failed attempts, before the next one: 250 ms
// times their number. Zero once no attempt remains (attemptsMade ≥ 3).
int pauseBeforeRetry(int attemptsMade);

// lastSuccessAt plus 7 days as ISO text; nullopt without a readable success.
std::optional<std::string> nextDueAt(const BackupState& state);

}  // namespace veydra::core::backup
