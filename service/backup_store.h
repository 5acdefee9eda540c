// The service's storage: one SQLite database in the data folder, in WAL mode
// with synchronous=FULL, so that every answered upload or save is on disk
// before the answer leaves and a killed process loses nothing it acknowledged.
// Every statement is prepared with its parameters bound, never built from a
// request. One connection writes, under one mutex: each write is one
// transaction, so a lock check and the write that depends on it cannot be
// split by another request. Reads (latest, list, open) go through a pool of
// read-only connections and run beside the writer, as WAL allows.
//
//   auto store = BackupStore::open("/srv/veydra-backup", &error);
//   store->storeBackup({"v1.1.0", "pc", text, 1200, now}, 30) → {Done, name "backup-v1_1_0-pc-…"}
//   store->latestBackup("v1.1.0", "pc") == text
//   store->save("notes", newText, 3, "stale-etag", "张三#1a2b", now).outcome == SaveOutcome::Stale
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace veydra::service {

struct LockInfo {
  std::string holder;
  std::int64_t expiresMs = 0;
};

struct FileEntry {
  std::string name;
  std::int64_t records = 0;
  std::string updatedAt;
  std::optional<LockInfo> lock;  // only a lock whose lease still runs
};

struct OpenedFile {
  std::string etag;
  std::string content;
  std::optional<LockInfo> lock;
};

struct NewBackup {
  std::string version, platform, content;
  std::int64_t records = 0;
  std::int64_t nowMs = 0;
};

enum class Outcome {
  Done,
  NoFile,   // no file of that name
  Locked,   // another holder's lease runs (lock holds the holder)
  Stale,    // the etag is not the current version
  Exists,   // create: the name is taken
  NotHeld,  // release: the caller does not hold the lock
  Failed,   // the database refused; error holds its text
};

struct StoreAnswer {
  Outcome outcome = Outcome::Failed;
  std::string value;             // the backup's name, or the new etag
  std::optional<LockInfo> lock;  // the lock in force after the call (or the one in the way)
  std::string error;
};

class BackupStore {
 public:
  // Makes the folder (mode 0700) and the database when missing. Nullptr with
  // `*error` set when either cannot be opened or set up.
  static std::unique_ptr<BackupStore> open(const std::string& dataDir, std::string* error);
  ~BackupStore();
  BackupStore(const BackupStore&) = delete;
  BackupStore& operator=(const BackupStore&) = delete;

  // Stores the upload as a new editor file and, in the same transaction,
  // removes the backups of that version and platform beyond the newest `keep`.
  StoreAnswer storeBackup(const NewBackup& backup, std::size_t keep);
  // The content of the newest backup of that version and platform; nullopt
  // when there is none (or the database failed: `*error` set).
  std::optional<std::string> latestBackup(std::string_view version, std::string_view platform, std::string* error);
  std::size_t backupCount(std::string_view version, std::string_view platform);

  // Every file, most recently changed first.
  std::optional<std::vector<FileEntry>> listFiles(std::int64_t nowMs, std::string* error);
  std::optional<OpenedFile> openFile(std::string_view name, std::int64_t nowMs, std::string* error);

  // Takes the lock for `holder` or renews it, for `leaseMs` from now; Locked
  // when another holder's lease still runs.
  StoreAnswer takeLock(std::string_view name, std::string_view holder, std::int64_t nowMs, std::int64_t leaseMs);
  // Done also when there was no lock or it had run out; NotHeld when another
  // holder's lease runs.
  StoreAnswer releaseLock(std::string_view name, std::string_view holder, std::int64_t nowMs);
  // Replaces the content when `etag` is the current version and no other
  // holder's lease runs; answers the new etag.
  StoreAnswer save(std::string_view name, std::string_view content, std::int64_t records, std::string_view etag,
                   std::string_view holder, std::int64_t nowMs);
  StoreAnswer create(std::string_view name, std::string_view content, std::int64_t records, std::int64_t nowMs);
  // Moves the file into the recycle bin (and its lock away).
  StoreAnswer remove(std::string_view name, std::string_view holder, std::int64_t nowMs);
  std::size_t recycledCount(std::string_view name);

 private:
  explicit BackupStore(sqlite3* db, std::string path);
  struct Statements;
  class Reader;
  sqlite3* takeReader(std::string* error);
  void giveBack(sqlite3* reader);

  std::mutex mutex_;
  sqlite3* db_;
  std::unique_ptr<Statements> st_;
  std::string path_;
  std::mutex readersMutex_;
  std::vector<sqlite3*> readers_;
};

}  // namespace veydra::service
