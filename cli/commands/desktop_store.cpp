#include "cli/commands/desktop_store.h"

#include <filesystem>

#include "cli/commands/exchange_files.h"
#include "core/records/store_load.h"
#include "storage/store_service.h"

namespace veydra::cli {
namespace {

using core::Json;

core::FileReading readingOf(const storage::Outcome<std::optional<std::string>>& loaded, std::string_view label,
                            std::optional<core::StoreDocument>& document, const std::string& now) {
  if (!loaded.ok) return {core::FileState::kHostError, loaded.error};
  if (!*loaded.value) return {core::FileState::kMissing, {}};
  const std::string& text = **loaded.value;
  if (text.empty()) return {core::FileState::kEmpty, {}};
  auto read = core::readStoreDocument(text, label, now);
  if (!read.ok) return {core::FileState::kBad, read.error};
  document = std::move(*read.value);
  return {core::FileState::kGood, {}};
}

}  // namespace

bool readDesktopStore(const std::optional<std::string>& dataDir, DesktopStore& out, Io& io) {
  std::optional<std::filesystem::path> folder;
  if (dataDir) folder = std::filesystem::path(*dataDir);
  storage::StoreService service(folder);
  const std::string now = nowIso();
  std::optional<core::StoreDocument> store, backup;
  core::FileReading storeReading = readingOf(service.loadStore(), core::kStoreFileLabel, store, now);
  core::StoreLoadDecision decision = core::decideStoreLoad(storeReading, std::nullopt);
  if (decision.choice == core::StoreLoadChoice::kNeedBackup) {
    core::FileReading backupReading = readingOf(service.loadStoreBackup(), core::kStoreBackupLabel, backup, now);
    decision = core::decideStoreLoad(storeReading, backupReading);
  }
  const core::StoreDocument* document = nullptr;
  switch (decision.choice) {
    case core::StoreLoadChoice::kUseStore: document = &*store; out.file = std::string(storage::kStoreFileName); break;
    case core::StoreLoadChoice::kUseBackup: document = &*backup; out.file = std::string(storage::kBackupFileName); break;
    case core::StoreLoadChoice::kFresh: break;
    case core::StoreLoadChoice::kFail:
    case core::StoreLoadChoice::kNeedBackup:
      io.err << "veydra-cli: " << (decision.error.empty() ? storeReading.message : decision.error) << '\n';
      return false;
  }
  if (document) out.document = *document;
  return true;
}

}  // namespace veydra::cli
