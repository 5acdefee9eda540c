#include "core/records/store_load.h"

namespace veydra::core {

StoreLoadDecision decideStoreLoad(const FileReading& store, const std::optional<FileReading>& backup) {
  switch (store.state) {
    case FileState::kHostError: return {StoreLoadChoice::kFail, store.message};
    case FileState::kGood: return {StoreLoadChoice::kUseStore, {}};
    default: break;
  }
  if (!backup) return {StoreLoadChoice::kNeedBackup, {}};
  if (backup->state == FileState::kGood) return {StoreLoadChoice::kUseBackup, {}};
  // The backup's own trouble is never reported; the store file's is.
  if (store.state == FileState::kBad) return {StoreLoadChoice::kFail, store.message};
  // A backup the host could not read counts as no backup at all.
  bool noBackupFile = backup->state == FileState::kMissing || backup->state == FileState::kHostError;
  if (noBackupFile) return {StoreLoadChoice::kFresh, {}};
  return {StoreLoadChoice::kFail, std::string(kMessageBothUnusable)};
}

}  // namespace veydra::core
