// Which document a run uses, given what the two store files held. One rule for
// the interface (which parses with JSON.parse), the CLI and the repair aid.
//
//   decideStoreLoad({FileState::kMissing}, FileReading{FileState::kMissing})
//     → {StoreLoadChoice::kFresh}
//   decideStoreLoad({FileState::kBad, "桌面数据文件 不是有效的 JSON"}, std::nullopt)
//     → {StoreLoadChoice::kNeedBackup}        (ask for the backup, then decide again)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/json.h"

namespace veydra::core::records {

inline constexpr std::string_view kMessageBothUnusable = "桌面数据文件与备份都无法使用";

enum class FileState {
  kHostError,  // the host answered an error text (`message`)
  kMissing,    // the host answered null
  kEmpty,      // the host answered the empty text
  kBad,        // the text is not JSON or not a store document (`message`)
  kGood,       // the text is a store document
  kNewer,      // a store document of a newer program (`message`): never replaced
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
//
// Nothing good may be lost by what follows the decision, so beyond the plain
// fallbacks: a file of a newer program stops the start (its own message)
// rather than being passed over and later replaced, and a backup that exists
// but cannot be read stops it too (naming both files), since the saves of an
// empty run would replace it.
StoreLoadDecision decideStoreLoad(const FileReading& store, const std::optional<FileReading>& backup);

// How a store file's text reads, natively: the one reading of JSON (as
// JSON.parse), nesting of at most kStoreMaxDepth, then the envelope. The
// interface reaches the same reading through JSON.parse and the same rules.
inline constexpr std::size_t kStoreMaxDepth = 512;
FileReading readStoreFile(std::string_view text, std::string_view label);
// The same reading, handing back the parsed value of a good file in `*value`
// (left alone otherwise), for a reader that goes on to the rows.
FileReading readStoreFile(std::string_view text, std::string_view label, Json* value);

struct StoreEnvelope;
// The reading of a parsed value's envelope (good, bad, or newer).
FileReading readingOfValue(const StoreEnvelope& envelope, std::string_view label);

}  // namespace veydra::core::records
