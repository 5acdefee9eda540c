#include "cli/commands/desktop_store.h"

#include <filesystem>

#include "cli/commands/exchange_files.h"
#include "core/records/store_load.h"
#include "storage/store_service.h"

namespace veydra::cli {
namespace {

using core::Json;

core::records::FileReading readingOf(const storage::Outcome<std::optional<std::string>>& loaded, std::string_view label,
                                     std::optional<core::records::StoreDocument>& document, const std::string& now) {
  if (!loaded.ok) return {core::records::FileState::kHostError, loaded.error};
  if (!*loaded.value) return {core::records::FileState::kMissing, {}};
  const std::string& text = **loaded.value;
  if (text.empty()) return {core::records::FileState::kEmpty, {}};
  auto read = core::records::readStoreDocument(text, label, now);
  if (!read.ok) return {core::records::FileState::kBad, read.error};
  document = std::move(*read.value);
  return {core::records::FileState::kGood, {}};
}

}  // namespace

bool readDesktopStore(const std::optional<std::string>& dataDir, DesktopStore& out, Io& io) {
  std::optional<std::filesystem::path> folder;
  if (dataDir) folder = std::filesystem::path(*dataDir);
  storage::StoreService service(folder);
  const std::string now = nowIso();
  std::optional<core::records::StoreDocument> store, backup;
  core::records::FileReading storeReading = readingOf(service.loadStore(), core::records::kStoreFileLabel, store, now);
  core::records::StoreLoadDecision decision = core::records::decideStoreLoad(storeReading, std::nullopt);
  if (decision.choice == core::records::StoreLoadChoice::kNeedBackup) {
    core::records::FileReading backupReading = readingOf(service.loadStoreBackup(), core::records::kStoreBackupLabel,
                                                         backup, now);
    decision = core::records::decideStoreLoad(storeReading, backupReading);
  }
  const core::records::StoreDocument* document = nullptr;
  switch (decision.choice) {
    case core::records::StoreLoadChoice::kUseStore:
      document = &*store;
      out.file = std::string(storage::kStoreFileName);
      break;
    case core::records::StoreLoadChoice::kUseBackup:
      document = &*backup;
      out.file = std::string(storage::kBackupFileName);
      break;
    case core::records::StoreLoadChoice::kFresh: break;
    case core::records::StoreLoadChoice::kFail:
    case core::records::StoreLoadChoice::kNeedBackup:
      io.err << "veydra-cli: " << (decision.error.empty() ? storeReading.message : decision.error) << '\n';
      return false;
  }
  if (document) out.document = *document;
  return true;
}

}  // namespace veydra::cli
