#include "core/records/store_load.h"

#include "core/common/json_text.h"
#include "core/records/store_document.h"

namespace veydra::core::records {

namespace {

std::string storeSituation(const FileReading& store) {
  return store.state == FileState::kEmpty ? "数据文件 store.json 是空的" : "数据文件 store.json 不存在";
}

}  // namespace

StoreLoadDecision decideStoreLoad(const FileReading& store, const std::optional<FileReading>& backup) {
  switch (store.state) {
    case FileState::kHostError:
    case FileState::kNewer: return {StoreLoadChoice::kFail, store.message};
    case FileState::kGood: return {StoreLoadChoice::kUseStore, {}};
    default: break;
  }
  if (!backup) return {StoreLoadChoice::kNeedBackup, {}};
  if (backup->state == FileState::kGood) return {StoreLoadChoice::kUseBackup, {}};
  // The backup's own trouble is not reported beside a bad store file; the store file's is.
  if (store.state == FileState::kBad) return {StoreLoadChoice::kFail, store.message};
  if (backup->state == FileState::kMissing) return {StoreLoadChoice::kFresh, {}};
  if (backup->state == FileState::kNewer) return {StoreLoadChoice::kFail, backup->message};
  // A backup that is there but cannot be read would be replaced by the saves
  // of an empty run: stop and name both files instead.
  if (backup->state == FileState::kHostError)
    return {StoreLoadChoice::kFail,
            std::string(kMessageBothUnusable) + "：" + storeSituation(store) + "；" + backup->message};
  return {StoreLoadChoice::kFail, std::string(kMessageBothUnusable)};
}

FileReading readStoreFile(std::string_view text, std::string_view label) { return readStoreFile(text, label, nullptr); }

FileReading readStoreFile(std::string_view text, std::string_view label, Json* value) {
  if (text.empty()) return {FileState::kEmpty, {}};
  auto parsed = readJsonText(text, nullptr, kStoreMaxDepth);
  // Grammar is judged before depth, as JSON.parse and then the depth check do;
  // the second look is taken only for a text that failed.
  if (!parsed) return {FileState::kBad, jsonTextProblem(text).empty() ? tooDeepMessage(label) : notJsonMessage(label)};
  FileReading reading = readingOfValue(envelopeOf(*parsed), label);
  if (value && reading.state == FileState::kGood) *value = std::move(*parsed);
  return reading;
}

FileReading readingOfValue(const StoreEnvelope& envelope, std::string_view label) {
  if (envelope.newerVersion) return {FileState::kNewer, newerVersionMessage(label, *envelope.newerVersion)};
  if (std::string error = envelopeError(envelope, label); !error.empty()) return {FileState::kBad, error};
  return {FileState::kGood, {}};
}

}  // namespace veydra::core::records
