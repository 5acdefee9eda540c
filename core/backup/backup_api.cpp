// The backup rules by name, for the interface and the fixture tables.
#include "core/api/api.h"
#include "core/backup/address.h"
#include "core/backup/backup_json.h"
#include "core/backup/messages.h"
#include "core/backup/request_id.h"
#include "core/backup/schedule.h"
#include "core/backup/status_label.h"
#include "core/common/version_segment.h"

namespace veydra::core::backup {
namespace {

// The backup paths and state key keep a version that begins with "v" or "V".
std::string backupVersion(std::string_view version) { return versionSegment(version, LeadingV::kEitherCase); }

template <std::size_t N>
std::array<std::uint8_t, N> bytesArg(const Json& a, const char* name) {
  const Json& v = requireArg(a, name);
  if (!v.is_array() || v.size() != N)
    throw ApiArgumentError(std::string("argument ") + name + " must be " + std::to_string(N) + " bytes");
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    if (!v[i].is_number_integer() || v[i].get<long long>() < 0 || v[i].get<long long>() > 255)
      throw ApiArgumentError(std::string("argument ") + name + " must hold bytes 0..255");
    out[i] = static_cast<std::uint8_t>(v[i].get<long long>());
  }
  return out;
}

BackupState stateArg(const Json& a) { return requireArg(a, "state").get<BackupState>(); }

bool boolArg(const Json& a, const char* name) {
  const Json& v = requireArg(a, name);
  if (!v.is_boolean()) throw ApiArgumentError(std::string("argument ") + name + " must be true or false");
  return v.get<bool>();
}

std::optional<std::string_view> viewOf(const std::optional<std::string>& s) {
  return s ? std::optional<std::string_view>(*s) : std::nullopt;
}

Json textOrNull(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }

}  // namespace

void registerApi(ApiTable& t) {
  // {endpoint, path, token?} → {ok, url} or {ok: false, error}
  t["backupAddress"] = [](const Json& a) {
    auto token = optionalTextArg(a, "token");
    auto r = backupAddress(textArg(a, "endpoint"), textArg(a, "path"), viewOf(token));
    return r.ok ? Json{{"ok", true}, {"url", *r.value}} : Json{{"ok", false}, {"error", r.error}};
  };
  t["backupVersionSegment"] = [](const Json& a) { return Json(backupVersion(textArg(a, "version"))); };
  t["backupPlatformSegment"] = [](const Json& a) { return Json(platformSegment(boolArg(a, "phoneApp"))); };
  // {secure: 16 bytes or null, now, fallback: 8 bytes} → the id
  t["backupRequestId"] = [](const Json& a) {
    std::optional<SecureBytes> secure;
    if (!requireArg(a, "secure").is_null()) secure = bytesArg<16>(a, "secure");
    return Json(requestId(secure, integerArg(a, "now"), bytesArg<8>(a, "fallback")));
  };
  t["backupKeyShape"] = [](const Json& a) { return Json(hasBackupKeyShape(textArg(a, "key"))); };
  // {version} (the application version) → the local key of the state
  t["backupStateKey"] = [](const Json& a) { return Json(backupStateKey(backupVersion(textArg(a, "version")))); };
  // {text: stored text or null} → the state
  t["readBackupState"] = [](const Json& a) {
    auto text = optionalTextArg(a, "text");
    return Json(readBackupState(viewOf(text)));
  };
  // {text: stored text or null, patch} → {state, text}: what a store writes back
  t["layOverBackupState"] = [](const Json& a) {
    auto text = optionalTextArg(a, "text");
    BackupState state = layOver(readBackupState(viewOf(text)), requireArg(a, "patch").get<BackupStatePatch>());
    return Json{{"state", Json(state)}, {"text", formatBackupState(state)}};
  };
  t["backupAttemptPatch"] = [](const Json& a) { return Json(attemptPatch(integerArg(a, "now"))); };
  // {state: read when the run began, now: its start, name: text or null} → patch
  t["backupSuccessPatch"] = [](const Json& a) {
    return Json(successPatch(stateArg(a), integerArg(a, "now"), optionalTextArg(a, "name")));
  };
  // {message} → {patch, reason}
  t["backupFailure"] = [](const Json& a) {
    std::string message = textArg(a, "message");
    return Json{{"patch", Json(failurePatch(message))}, {"reason", failureReason(message)}};
  };
  t["backupHttpError"] = [](const Json& a) {
    return Json(httpErrorMessage(static_cast<long>(integerArg(a, "status")), textArg(a, "text")));
  };
  t["backupUploadedName"] = [](const Json& a) { return textOrNull(uploadedName(textArg(a, "text"))); };
  t["backupDue"] = [](const Json& a) { return Json(isDue(stateArg(a), integerArg(a, "now"))); };
  // {state, now, force} → {run} or {run: false, reason}
  t["backupDecision"] = [](const Json& a) {
    return Json(decideRun(stateArg(a), integerArg(a, "now"), boolArg(a, "force")));
  };
  t["backupPause"] = [](const Json& a) {
    return Json(pauseBeforeRetry(static_cast<int>(integerArg(a, "attemptsMade"))));
  };
  t["backupNextDue"] = [](const Json& a) { return textOrNull(nextDueAt(stateArg(a))); };
  // {state, configured, demo} → the settings screen's "自动备份" text
  t["backupStatusLabel"] = [](const Json& a) {
    return Json(statusLabel(stateArg(a), boolArg(a, "configured"), boolArg(a, "demo")));
  };
  t["backupConstants"] = [](const Json&) {
    return Json{{"intervalMs", kBackupIntervalMs},         {"retryGuardMs", kRetryGuardMs},
                {"startupDelayMs", kStartupDelayMs},       {"attempts", kAttemptsPerRequest},
                {"attemptTimeoutMs", kAttemptTimeoutMs},   {"responseTextLength", kResponseTextLength},
                {"storedErrorLength", kStoredErrorLength}, {"reasonLength", kReasonLength}};
  };
}

}  // namespace veydra::core::backup
