/*
 * Loads the desktop journal either as a whole document or as bare rows, with one shared routine
 * deciding which of the two files supplies it. Each public reader passes in a callback that parses
 * a file's text, parks the result in slot 0 (store) or slot 1 (backup) and returns a verdict. The
 * shared routine feeds those verdicts to decideStoreLoad and reports the winner, and the reader
 * then moves the matching slot into the caller's struct. No slot is moved for a fresh journal, so
 * the caller's struct keeps its contents.
 */
#include "cli/commands/desktop_store.h"

#include <filesystem>
#include <functional>

#include "cli/commands/exchange_files.h"
#include "core/records/store_load.h"
#include "storage/store_records.h"
#include "storage/store_service.h"

namespace veydra::cli {
namespace {

using core::Json;
using core::records::FileReading;
using core::records::FileState;
using core::records::StoreLoadChoice;

// Judges the text of the store file (`backup` false) or of its backup, keeping
// what it read of it for when that file is chosen.
using ReadText = std::function<FileReading(const std::string& text, std::string_view label, bool backup)>;

// Settles the cases that need no parsing, so `read` runs only on non-empty text. The value is
// doubly wrapped: the outer layer says whether loading worked, the inner one whether the file
// exists.
FileReading readingOf(const storage::Outcome<std::optional<std::string>>& loaded, std::string_view label, bool backup,
                      const ReadText& read) {
  if (!loaded.ok) return {FileState::kHostError, loaded.error};
  if (!*loaded.value) return {FileState::kMissing, {}};
  if ((*loaded.value)->empty()) return {FileState::kEmpty, {}};
  return read(**loaded.value, label, backup);
}

// The file a run uses: store.json, its backup, or none (a fresh journal), as
// `chosen`; answers false after printing why neither can be used.
bool chooseFile(const std::optional<std::string>& dataDir, const ReadText& read, std::optional<bool>& chosenBackup,
                std::string& file, Io& io) {
  std::optional<std::filesystem::path> folder;
  if (dataDir) folder = std::filesystem::path(*dataDir);
  storage::StoreService service(folder);
  FileReading store = readingOf(service.loadStore(), core::records::kStoreFileLabel, false, read);
  // The first decision is made without a backup verdict; the backup is loaded only if that
  // decision asks for it.
  core::records::StoreLoadDecision decision = core::records::decideStoreLoad(store, std::nullopt);
  if (decision.choice == StoreLoadChoice::kNeedBackup) {
    FileReading backup = readingOf(service.loadStoreBackup(), core::records::kStoreBackupLabel, true, read);
    decision = core::records::decideStoreLoad(store, backup);
  }
  switch (decision.choice) {
    case StoreLoadChoice::kUseStore:
      chosenBackup = false;
      file = std::string(storage::kStoreFileName);
      return true;
    case StoreLoadChoice::kUseBackup:
      chosenBackup = true;
      file = std::string(storage::kBackupFileName);
      return true;
    // `chosenBackup` stays unset here, which is how callers tell a fresh journal from a file that
    // was read.
    case StoreLoadChoice::kFresh: return true;
    case StoreLoadChoice::kFail:
    case StoreLoadChoice::kNeedBackup: break;
  }
  io.err << "veydra-cli: " << (decision.error.empty() ? store.message : decision.error) << '\n';
  return false;
}

}  // namespace

bool readDesktopStore(const std::optional<std::string>& dataDir, DesktopStore& out, Io& io) {
  const std::string now = nowIso();
  // Indexed by the `backup` flag: false is 0, true is 1.
  std::optional<core::records::StoreDocument> read[2];
  auto readText = [&](const std::string& text, std::string_view label, bool backup) {
    Json value;
    FileReading reading = core::records::readStoreFile(text, label, &value);
    if (reading.state == FileState::kGood) read[backup] = core::records::storeDocumentOf(std::move(value), now);
    return reading;
  };
  std::optional<bool> backup;
  if (!chooseFile(dataDir, readText, backup, out.file, io)) return false;
  // The dereference relies on the chosen file having been judged kGood, since only then was its
  // slot filled.
  if (backup) out.document = std::move(*read[*backup]);
  return true;
}

bool readDesktopRecords(const std::optional<std::string>& dataDir, DesktopRecords& out, Io& io) {
  std::vector<core::records::Record> read[2];
  auto readText = [&](const std::string& text, std::string_view label, bool backup) {
    storage::StoreRecords rows = storage::readStoreRecords(text, label, storage::RowFields::kListed);
    // Rows are parked whatever the verdict; they reach the caller only if this file is chosen.
    read[backup] = std::move(rows.records);
    return rows.reading;
  };
  std::optional<bool> backup;
  if (!chooseFile(dataDir, readText, backup, out.file, io)) return false;
  if (backup) out.records = std::move(read[*backup]);
  return true;
}

}  // namespace veydra::cli
