// Which document a run uses, given what the two store files held. One rule for
// the interface (which parses with JSON.parse), the CLI and the repair aid.
//
//   decideStoreLoad({FileState::kMissing}, FileReading{FileState::kMissing})
//     → {StoreLoadChoice::kFresh}
//   decideStoreLoad({FileState::kBad, "桌面数据文件 不是有效的 JSON"}, std::nullopt)
//     → {StoreLoadChoice::kNeedBackup}        (ask for the backup, then decide again)
#pragma once

#include <optional>
#include <string>

namespace veydra::core {

inline constexpr std::string_view kMessageBothUnusable = "桌面数据文件与备份都无法使用";

enum class FileState {
  kHostError,  // the host answered an error text (`message`)
  kMissing,    // the host answered null
  kEmpty,      // the host answered the empty text
  kBad,        // the text is not JSON or not a store document (`message`)
  kGood,       // the text is a store document
};

struct FileReading {
  FileState state = FileState::kMissing;
  std::string message;
};

enum class StoreLoadChoice { kUseStore, kUseBackup, kFresh, kFail, kNeedBackup };

struct StoreLoadDecision {
  StoreLoadChoice choice = StoreLoadChoice::kFresh;
  std::string error;  // with kFail
};

// `backup` is nullopt until the backup has been read; the answer kNeedBackup
// then asks for it. The backup is read only when the store file is not usable.
StoreLoadDecision decideStoreLoad(const FileReading& store, const std::optional<FileReading>& backup);

}  // namespace veydra::core
