// The one-line state of the weekly backup that the settings screen shows in its
// row "自动备份": whether the build can back up at all, whether a backup ever
// succeeded, and when it did and is due next. The last success is shown in
// local time; the due day is read off its UTC text as it stands.
//
//   statusLabel(state with lastSuccessAt "2027-03-03T01:05:00.000Z", true, false)
//       == "上次 03-03 09:05 · 下次 03-10"        (in Asia/Shanghai)
//   statusLabel(BackupState{}, false, false) == "未配置（本地开发）"
#pragma once

#include <string>
#include <string_view>

#include "core/backup/backup_state.h"

namespace veydra::core::backup {

inline constexpr std::string_view kLabelNotConfigured = "未配置（本地开发）";
inline constexpr std::string_view kLabelFailedNoSuccess = "上次失败 · 打开时重试";
inline constexpr std::string_view kLabelDemo = "演示模式 · 可手动备份";
inline constexpr std::string_view kLabelNever = "还没备份过";

// The label for `state` in a build that has backup `configured` or not, and is
// a demonstration build (`demo`) or not. A last success that is empty counts as
// none; one that does not read as a time shows as "上次 —", with no due day.
std::string statusLabel(const BackupState& state, bool configured, bool demo);

}  // namespace veydra::core::backup
