/*
 * Keeps named texts in one SQLite database: backups numbered by version and platform, files saved
 * against an etag, leases that keep other holders from writing, and copies of removed files. The
 * calls that change data share one connection and its prepared statements; they take mutex_, open
 * an immediate transaction, check, write and commit, and an early return rolls the whole step
 * back. Listing and reading contents borrow read-only connections from a pool instead, so they do
 * not wait for mutex_. Time comes from the caller in milliseconds, and a lease counts only while
 * its expiry lies after that time. open() creates the tables and prepares the shared statements
 * before a store is handed out.
 */
#include "service/backup_store.h"

#include <openssl/rand.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/common/time.h"
#include "service/names.h"

namespace veydra::service {
namespace {

// Runs on every open, hence IF NOT EXISTS throughout. The backup_ columns stay NULL for files made
// by create(), which keeps those out of pruning and backup counts. A lease row goes with its file
// through the cascade, while recycle has no reference to files, so its rows outlive the deletion
// and one name can have several.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS files(
  name TEXT PRIMARY KEY,
  content TEXT NOT NULL,
  records INTEGER NOT NULL,
  etag TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  updated_ms INTEGER NOT NULL,
  backup_version TEXT,
  backup_platform TEXT,
  backup_seq INTEGER
);
CREATE INDEX IF NOT EXISTS files_backups ON files(backup_version, backup_platform, backup_seq);
CREATE TABLE IF NOT EXISTS locks(
  name TEXT PRIMARY KEY REFERENCES files(name) ON DELETE CASCADE,
  holder TEXT NOT NULL,
  expires_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS recycle(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  content TEXT NOT NULL,
  records INTEGER NOT NULL,
  deleted_at TEXT NOT NULL,
  deleted_by TEXT NOT NULL
);
PRAGMA user_version = 1;
)sql";

std::string columnText(sqlite3_stmt* st, int i) {
  // The text is fetched before its byte count, so the count belongs to the UTF-8 form. Taking the
  // length from SQLite keeps a text with a zero byte inside whole; SQL NULL becomes the empty
  // string.
  const unsigned char* p = sqlite3_column_text(st, i);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
           : std::string();
}

// A lease read from a LEFT JOIN: holder at `first`, expiry after it; none when
// the join found no running lease.
std::optional<LockInfo> leaseColumns(sqlite3_stmt* st, int first) {
  // holder is declared NOT NULL, so a NULL here can only come from the join having matched no
  // lease row.
  if (sqlite3_column_type(st, first) == SQLITE_NULL) return std::nullopt;
  return LockInfo{columnText(st, first), sqlite3_column_int64(st, first + 1)};
}

// One prepared statement, reset and cleared after every use.
class Stmt {
 public:
  Stmt() = default;
  // A copy would finalize the same handle twice.
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { sqlite3_finalize(s_); }
  bool prepare(sqlite3* db, const char* sql) {
    // The persistent flag tells SQLite that the statement will be kept and reused for long, as
    // these are for the life of the store.
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr) == SQLITE_OK;
  }
  Stmt& text(int i, std::string_view v) {
    // Copied: a bound text is often a temporary of the binding expression,
    // gone before the statement steps.
    sqlite3_bind_text64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
  }
  Stmt& integer(int i, std::int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  int step() { return sqlite3_step(s_); }
  // Steps a statement that returns no rows, then resets it.
  bool run() {
    // The result is kept before the reset, which ends the statement so that it can be bound again.
    // A statement that unexpectedly yields a row counts as not done.
    bool done = step() == SQLITE_DONE;
    reset();
    return done;
  }
  std::string columnText(int i) { return veydra::service::columnText(s_, i); }
  std::int64_t columnInt(int i) { return sqlite3_column_int64(s_, i); }
  bool columnNull(int i) { return sqlite3_column_type(s_, i) == SQLITE_NULL; }
  void reset() {
    sqlite3_reset(s_);
    // sqlite3_reset alone keeps the bound values. Clearing them frees the copied texts and turns
    // parameters that the next use leaves unbound into NULL, which create() relies on for the
    // backup columns.
    sqlite3_clear_bindings(s_);
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Resets its statement at the end of the scope, on every path.
struct Use {
  // Callers bind first and pass the result, as in Use u(stmt.text(1, name)), so the guard covers
  // the step and the column reads. Column values must be copied out before the guard ends, because
  // the reset invalidates them.
  explicit Use(Stmt& s) : s(s) {}
  ~Use() { s.reset(); }
  Stmt& s;
};

std::string newEtag() {
  unsigned char bytes[12];
  if (RAND_bytes(bytes, sizeof bytes) != 1) {
    // The etag only needs to differ from the one before; a counter and the
    // clock do that when the random source fails.
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t v = ++counter ^ static_cast<std::uint64_t>(std::time(nullptr));
    std::memcpy(bytes, &v, sizeof v);
  }
  // Each byte gives two digits, high half first: 0x3f becomes "3f", so 12 bytes make 24
  // characters.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

StoreAnswer failed(sqlite3* db) {
  StoreAnswer a;
  a.outcome = Outcome::Failed;
  // Copied at once: the return value is built before the caller's Transaction is destroyed, so the
  // rollback cannot replace the message with its own.
  a.error = sqlite3_errmsg(db);
  return a;
}

// What `value` carries depends on the call: the stored name for storeBackup, the new etag for save
// and create, and nothing for the others.
StoreAnswer answer(Outcome o, std::string value = {}, std::optional<LockInfo> lock = std::nullopt) {
  StoreAnswer a;
  a.outcome = o;
  a.value = std::move(value);
  a.lock = std::move(lock);
  return a;
}

}  // namespace

// One set for the whole store, bound to the write connection. A statement holds its bindings and
// cursor between calls, so these may be touched only with mutex_ held.
struct BackupStore::Statements {
  Stmt begin, commit, rollback;
  Stmt nextSeq, nameTaken, insertFile, prune, countBackups;
  Stmt lockOf, upsertLock, deleteLock, fileEtag, updateFile, recycle, deleteFile, recycledCount;
};

// Holds BEGIN IMMEDIATE until commit(); rolls back when left without it.
class Transaction {
 public:
  Transaction(Stmt& begin, Stmt& commit, Stmt& rollback) : commit_(commit), rollback_(rollback) {
    Use u(begin);
    // IMMEDIATE takes the write lock here rather than at the first write, so what the transaction
    // reads cannot be changed by another connection before it writes. If the lock is not obtained,
    // ok_ stays false and there is nothing to roll back.
    ok_ = begin.step() == SQLITE_DONE;
  }
  ~Transaction() {
    if (ok_ && !committed_) {
      Use u(rollback_);
      rollback_.step();
    }
  }
  bool ok() const { return ok_; }
  bool commit() {
    Use u(commit_);
    // A failed COMMIT leaves committed_ false, so the destructor still rolls back and the
    // connection is free for the next BEGIN.
    committed_ = commit_.step() == SQLITE_DONE;
    return committed_;
  }

 private:
  Stmt& commit_;
  Stmt& rollback_;
  bool ok_ = false, committed_ = false;
};

std::unique_ptr<BackupStore> BackupStore::open(const std::string& dataDir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  // The error code decides, not the return value, since create_directories also returns false when
  // the folder already exists.
  if (ec) {
    *error = "无法创建数据文件夹 " + dataDir + "：" + ec.message();
    return nullptr;
  }
  ::chmod(dataDir.c_str(), 0700);
  std::string path = (std::filesystem::path(dataDir) / "backups.sqlite3").string();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    *error = "无法打开数据库 " + path + "：" + (db ? sqlite3_errmsg(db) : "内存不足");
    // A failed open usually still yields a handle, which carries the message and must be closed;
    // closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  ::chmod(path.c_str(), 0600);
  // A statement that meets another connection's lock retries for up to five seconds before it
  // reports busy.
  sqlite3_busy_timeout(db, 5000);
  char* message = nullptr;
  // WAL lets readers go on during a write; FULL syncs the log on every commit,
  // which is what makes an answered upload survive a power cut.
  const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;";
  // foreign_keys is off by default in SQLite and set per connection. Without it the cascade from
  // files to locks would not run, and removing a file would leave its lease behind.
  if (sqlite3_exec(db, setup, nullptr, nullptr, &message) != SQLITE_OK ||
      sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    *error = std::string("无法建立数据库：") + (message ? message : sqlite3_errmsg(db));
    // The message was allocated by sqlite3_exec and is freed by SQLite's own function, which
    // accepts null.
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  // From here the store owns the connection, so the early return below closes it through the
  // destructor and needs no sqlite3_close.
  std::unique_ptr<BackupStore> store(new BackupStore(db, path));
  Statements& s = *store->st_;
  // Pairs each member of Statements with its SQL. A statement added there needs a row here too, or
  // its handle stays null and every step on it fails.
  struct {
    Stmt& stmt;
    const char* sql;
  } all[] = {
      {s.begin, "BEGIN IMMEDIATE"},
      {s.commit, "COMMIT"},
      {s.rollback, "ROLLBACK"},
      {s.nextSeq, "SELECT COALESCE(MAX(backup_seq), 0) + 1 FROM files"},
      {s.nameTaken, "SELECT 1 FROM files WHERE name = ?1"},
      {s.insertFile,
       "INSERT INTO files(name, content, records, etag, created_at, updated_at, updated_ms, backup_version, "
       "backup_platform, backup_seq) VALUES(?1, ?2, ?3, ?4, ?5, ?5, ?6, ?7, ?8, ?9)"},
      {s.prune,
       "DELETE FROM files WHERE backup_version = ?1 AND backup_platform = ?2 AND backup_seq < "
       "(SELECT backup_seq FROM files WHERE backup_version = ?1 AND backup_platform = ?2 "
       "ORDER BY backup_seq DESC LIMIT 1 OFFSET ?3)"},
      {s.countBackups, "SELECT COUNT(*) FROM files WHERE backup_version = ?1 AND backup_platform = ?2"},
      {s.lockOf, "SELECT holder, expires_ms FROM locks WHERE name = ?1 AND expires_ms > ?2"},
      {s.upsertLock,
       "INSERT INTO locks(name, holder, expires_ms) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(name) DO UPDATE SET holder = excluded.holder, expires_ms = excluded.expires_ms"},
      {s.deleteLock, "DELETE FROM locks WHERE name = ?1"},
      {s.fileEtag, "SELECT etag FROM files WHERE name = ?1"},
      {s.updateFile,
       "UPDATE files SET content = ?2, records = ?3, etag = ?4, updated_at = ?5, updated_ms = ?6 "
       "WHERE name = ?1 AND etag = ?7"},
      {s.recycle,
       "INSERT INTO recycle(name, content, records, deleted_at, deleted_by) "
       "SELECT name, content, records, ?2, ?3 FROM files WHERE name = ?1"},
      {s.deleteFile, "DELETE FROM files WHERE name = ?1"},
      {s.recycledCount, "SELECT COUNT(*) FROM recycle WHERE name = ?1"},
  };
  for (auto& [stmt, sql] : all) {
    if (!stmt.prepare(db, sql)) {
      *error = std::string("无法准备数据库语句：") + sqlite3_errmsg(db);
      return nullptr;
    }
  }
  return store;
}

BackupStore::BackupStore(sqlite3* db, std::string path)
    : db_(db), st_(std::make_unique<Statements>()), path_(std::move(path)) {}

BackupStore::~BackupStore() {
  st_.reset();  // statements first: a connection with live statements does not close
  sqlite3_close(db_);
  // Only connections that were given back are in the pool, so a Reader must not outlive the store.
  for (sqlite3* r : readers_) sqlite3_close(r);
}

// Reuses an idle connection or opens a new one, so the pool grows to the largest number of reads
// that ran at once. On failure it returns null with *error set.
sqlite3* BackupStore::takeReader(std::string* error) {
  {
    // The lock covers only the pool itself; opening a connection below happens outside it and does
    // not hold up other readers.
    std::lock_guard lock(readersMutex_);
    if (!readers_.empty()) {
      sqlite3* r = readers_.back();
      readers_.pop_back();
      return r;
    }
  }
  sqlite3* r = nullptr;
  // NOMUTEX drops SQLite's own locking on the connection. That holds because a connection out of
  // the pool belongs to a single Reader until it is given back.
  if (sqlite3_open_v2(path_.c_str(), &r, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    *error = r ? sqlite3_errmsg(r) : "内存不足";
    sqlite3_close(r);
    return nullptr;
  }
  sqlite3_busy_timeout(r, 5000);
  return r;
}

void BackupStore::giveBack(sqlite3* reader) {
  std::lock_guard lock(readersMutex_);
  readers_.push_back(reader);
}

// A pooled read connection with one statement prepared on it for this call.
class BackupStore::Reader {
 public:
  Reader(BackupStore& store, const char* sql, std::string* error) : store_(store), error_(error) {
    db_ = store.takeReader(error);
    // After a failed prepare st_ is still null, which is what ok() tests; the connection itself
    // remains usable and returns to the pool.
    if (db_ && sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr) != SQLITE_OK) fail();
  }
  ~Reader() {
    // The statement goes before the connection is given back: finalizing ends its read snapshot,
    // so the next borrower starts from current data.
    sqlite3_finalize(st_);
    if (db_) store_.giveBack(db_);
  }
  bool ok() const { return st_ != nullptr; }
  sqlite3_stmt* st() { return st_; }
  // SQLITE_ROW, SQLITE_DONE, or anything else with the error kept.
  int step() {
    int rc = sqlite3_step(st_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail();
    return rc;
  }
  void text(int i, std::string_view v) {
    sqlite3_bind_text64(st_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void integer(int i, std::int64_t v) { sqlite3_bind_int64(st_, i, v); }
  std::string columnText(int i) { return veydra::service::columnText(st_, i); }

 private:
  void fail() { *error_ = sqlite3_errmsg(db_); }
  BackupStore& store_;
  std::string* error_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

// Inserts the backup and drops the oldest ones of the same version and platform in a single
// transaction, so a failure in either leaves the earlier backups as they were.
StoreAnswer BackupStore::storeBackup(const NewBackup& b, std::size_t keep) {
  std::lock_guard lock(mutex_);
  Statements& s = *st_;
  // Declared after the mutex guard and so destroyed before it: a rollback finishes before another
  // thread can use the shared statements.
  Transaction tx(s.begin, s.commit, s.rollback);
  if (!tx.ok()) return failed(db_);
  std::int64_t seq;
  {
    Use u(s.nextSeq);
    if (s.nextSeq.step() != SQLITE_ROW) return failed(db_);
    // One sequence runs across all versions and platforms. It orders backups by arrival, so a
    // caller's clock that steps back does not make an older upload the latest.
    seq = s.nextSeq.columnInt(0);
  }
  // A second upload within the same millisecond gets a numbered name.
  std::string name;
  // Ends at the first suffix whose name has no row. The write lock is already held, so that name
  // stays free until the insert. The guard resets the lookup on each pass, as a stepped statement
  // cannot be bound again before that.
  for (int suffix = 0;; ++suffix) {
    name = backupFileName(b.version, b.platform, b.nowMs, suffix);
    Use u(s.nameTaken.text(1, name));
    int rc = s.nameTaken.step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return failed(db_);
  }
  std::string at = core::formatIsoTimestamp(b.nowMs);
  // Parameter 5 appears twice in the SQL and fills both created_at and updated_at.
  if (!s.insertFile.text(1, name)
           .text(2, b.content)
           .integer(3, b.records)
           .text(4, newEtag())
           .text(5, at)
           .integer(6, b.nowMs)
           .text(7, b.version)
           .text(8, b.platform)
           .integer(9, seq)
           .run())
    return failed(db_);
  // The subquery finds the oldest backup to keep, and rows below its number go. With keep 3 the
  // offset is 2: of the numbers 9, 7, 5 and 2 it picks 5, and 2 is deleted. With fewer than three
  // backups it yields NULL, the comparison is never true, and nothing is deleted.
  if (!s.prune.text(1, b.version).text(2, b.platform).integer(3, static_cast<std::int64_t>(keep) - 1).run())
    return failed(db_);
  if (!tx.commit()) return failed(db_);
  return answer(Outcome::Done, name);
}

std::optional<std::string> BackupStore::latestBackup(std::string_view version, std::string_view platform,
                                                     std::string* error) {
  Reader q(*this,
           "SELECT content FROM files WHERE backup_version = ?1 AND backup_platform = ?2 "
           "ORDER BY backup_seq DESC LIMIT 1",
           error);
  if (!q.ok()) return std::nullopt;
  q.text(1, version);
  q.text(2, platform);
  // No backup and a failed read both end in nullopt; only the failure writes to *error.
  if (q.step() == SQLITE_ROW) return q.columnText(0);
  return std::nullopt;
}

std::size_t BackupStore::backupCount(std::string_view version, std::string_view platform) {
  std::lock_guard lock(mutex_);
  Use u(st_->countBackups.text(1, version).text(2, platform));
  // A failed query also counts as 0.
  return st_->countBackups.step() == SQLITE_ROW ? static_cast<std::size_t>(st_->countBackups.columnInt(0)) : 0;
}

// Newest change first, equal times by name. The expiry test sits in the join condition, not in a
// WHERE clause, so files without a running lease are still listed, with an empty lock.
std::optional<std::vector<FileEntry>> BackupStore::listFiles(std::int64_t nowMs, std::string* error) {
  Reader q(*this,
           "SELECT f.name, f.records, f.updated_at, l.holder, l.expires_ms FROM files f "
           "LEFT JOIN locks l ON l.name = f.name AND l.expires_ms > ?1 ORDER BY f.updated_ms DESC, f.name",
           error);
  if (!q.ok()) return std::nullopt;
  q.integer(1, nowMs);
  std::vector<FileEntry> files;
  int rc;
  while ((rc = q.step()) == SQLITE_ROW) {
    files.push_back(
        FileEntry{q.columnText(0), sqlite3_column_int64(q.st(), 1), q.columnText(2), leaseColumns(q.st(), 3)});
  }
  // An error midway gives no list at all rather than a part that looks complete.
  if (rc != SQLITE_DONE) return std::nullopt;
  return files;
}

std::optional<OpenedFile> BackupStore::openFile(std::string_view name, std::int64_t nowMs, std::string* error) {
  // One statement, so the content and the lock come from the same snapshot.
  Reader q(*this,
           "SELECT f.etag, f.content, l.holder, l.expires_ms FROM files f "
           "LEFT JOIN locks l ON l.name = f.name AND l.expires_ms > ?2 WHERE f.name = ?1",
           error);
  if (!q.ok()) return std::nullopt;
  q.text(1, name);
  q.integer(2, nowMs);
  // nullopt covers both a missing file and a failed read; *error is written only for the latter.
  if (q.step() != SQLITE_ROW) return std::nullopt;
  return OpenedFile{q.columnText(0), q.columnText(1), leaseColumns(q.st(), 2)};
}

namespace {

// The running lease of `name`, if any; false on a database failure.
bool currentLock(Stmt& lockOf, std::string_view name, std::int64_t nowMs, std::optional<LockInfo>* out) {
  Use u(lockOf.text(1, name).integer(2, nowMs));
  int rc = lockOf.step();
  // *out is left alone when no lease runs. Expired rows are filtered out by the query, so a lapsed
  // lease looks the same as none.
  if (rc == SQLITE_ROW) *out = LockInfo{lockOf.columnText(0), lockOf.columnInt(1)};
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Whether the file exists; nullopt on a database failure.
std::optional<std::string> etagOf(Stmt& fileEtag, std::string_view name, bool* failedOut) {
  Use u(fileEtag.text(1, name));
  // nullopt alone does not tell a missing file from a failure; *failedOut is set on every call and
  // does.
  int rc = fileEtag.step();
  *failedOut = rc != SQLITE_ROW && rc != SQLITE_DONE;
  if (rc == SQLITE_ROW) return fileEtag.columnText(0);
  return std::nullopt;
}

// What a write to an existing file checks first, inside its transaction.
struct HeldFile {
  std::string etag;
  std::optional<LockInfo> lock;
};

// The file's etag and running lease, or the answer that ends the call: a
// database failure, no such file, or a lease of another holder (answered as
// `heldByOther` with that lease).
std::optional<StoreAnswer> checkHolder(Stmt& fileEtag, Stmt& lockOf, sqlite3* db, std::string_view name,
                                       std::string_view holder, std::int64_t nowMs, Outcome heldByOther,
                                       HeldFile* out) {
  bool dbFailed = false;
  auto etag = etagOf(fileEtag, name, &dbFailed);
  if (!etag) return dbFailed ? failed(db) : answer(Outcome::NoFile);
  out->etag = std::move(*etag);
  if (!currentLock(lockOf, name, nowMs, &out->lock)) return failed(db);
  // A file without a running lease passes for any holder, and so does the holder's own lease. An
  // empty result means the caller may go on with its write.
  if (out->lock && out->lock->holder != holder) return answer(heldByOther, {}, out->lock);
  return std::nullopt;
}

}  // namespace

StoreAnswer BackupStore::takeLock(std::string_view name, std::string_view holder, std::int64_t nowMs,
                                  std::int64_t leaseMs) {
  std::lock_guard lock(mutex_);
  Statements& s = *st_;
  Transaction tx(s.begin, s.commit, s.rollback);
  if (!tx.ok()) return failed(db_);
  HeldFile file;
  if (auto ended = checkHolder(s.fileEtag, s.lockOf, db_, name, holder, nowMs, Outcome::Locked, &file)) return *ended;
  // With nowMs 1000 and leaseMs 60000 the expiry is 61000: the lease still runs at 60999 and is
  // gone at 61000, since the queries ask for an expiry greater than now.
  LockInfo taken{std::string(holder), nowMs + leaseMs};
  // The upsert serves three cases: a first lease, a renewal by the same holder, and an expired row
  // of someone else, which is overwritten.
  if (!s.upsertLock.text(1, name).text(2, holder).integer(3, taken.expiresMs).run()) return failed(db_);
  if (!tx.commit()) return failed(db_);
  return answer(Outcome::Done, {}, taken);
}

StoreAnswer BackupStore::releaseLock(std::string_view name, std::string_view holder, std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Statements& s = *st_;
  Transaction tx(s.begin, s.commit, s.rollback);
  if (!tx.ok()) return failed(db_);
  HeldFile file;
  if (auto ended = checkHolder(s.fileEtag, s.lockOf, db_, name, holder, nowMs, Outcome::NotHeld, &file)) return *ended;
  // Deleting no row is still a success, so releasing a lease that has already lapsed or never
  // existed answers Done.
  if (!s.deleteLock.text(1, name).run()) return failed(db_);
  if (!tx.commit()) return failed(db_);
  return answer(Outcome::Done);
}

// Replaces the content only if the caller's etag is still the current one. Holding a lease is not
// required; only another holder's running lease blocks the save. The caller's own lease is
// reported back but not extended.
StoreAnswer BackupStore::save(std::string_view name, std::string_view content, std::int64_t records,
                              std::string_view etag, std::string_view holder, std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Statements& s = *st_;
  Transaction tx(s.begin, s.commit, s.rollback);
  if (!tx.ok()) return failed(db_);
  HeldFile file;
  if (auto ended = checkHolder(s.fileEtag, s.lockOf, db_, name, holder, nowMs, Outcome::Locked, &file)) return *ended;
  // The file was saved by someone since the caller read it. For example, two callers open it with
  // the same etag: the first save changes the etag, and the second lands here instead of
  // overwriting.
  if (file.etag != etag) return answer(Outcome::Stale, {}, file.lock);
  std::string next = newEtag();
  {
    Use u(s.updateFile.text(1, name)
              .text(2, content)
              .integer(3, records)
              .text(4, next)
              .text(5, core::formatIsoTimestamp(nowMs))
              .integer(6, nowMs)
              .text(7, etag));
    if (s.updateFile.step() != SQLITE_DONE) return failed(db_);
    // The UPDATE repeats the etag condition, so zero changed rows means stale as well. The count
    // belongs to the connection's latest write and has to be read before any other.
    if (sqlite3_changes(db_) != 1) return answer(Outcome::Stale, {}, file.lock);
  }
  if (!tx.commit()) return failed(db_);
  // The caller needs this new etag for its next save; the old one no longer matches.
  return answer(Outcome::Done, next, file.lock);
}

StoreAnswer BackupStore::create(std::string_view name, std::string_view content, std::int64_t records,
                                std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Statements& s = *st_;
  Transaction tx(s.begin, s.commit, s.rollback);
  if (!tx.ok()) return failed(db_);
  bool dbFailed = false;
  if (etagOf(s.fileEtag, name, &dbFailed)) return answer(Outcome::Exists);
  // Checked after the existence test, because etagOf returns nullopt on a failure too, and that
  // must not pass for a free name.
  if (dbFailed) return failed(db_);
  std::string etag = newEtag();
  // Parameters 7 to 9 are left unbound and therefore NULL, so the file belongs to no backup series
  // and pruning never selects it.
  if (!s.insertFile.text(1, name)
           .text(2, content)
           .integer(3, records)
           .text(4, etag)
           .text(5, core::formatIsoTimestamp(nowMs))
           .integer(6, nowMs)
           .run())
    return failed(db_);
  if (!tx.commit()) return failed(db_);
  return answer(Outcome::Done, etag);
}

StoreAnswer BackupStore::remove(std::string_view name, std::string_view holder, std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  Statements& s = *st_;
  Transaction tx(s.begin, s.commit, s.rollback);
  if (!tx.ok()) return failed(db_);
  HeldFile file;
  if (auto ended = checkHolder(s.fileEtag, s.lockOf, db_, name, holder, nowMs, Outcome::Locked, &file)) return *ended;
  // The copy reads from the files row, so it has to run before the delete. Both share the
  // transaction: the file is either still in place or in recycle.
  if (!s.recycle.text(1, name).text(2, core::formatIsoTimestamp(nowMs)).text(3, holder).run()) return failed(db_);
  // The cascade removes the file's lease row along with it.
  if (!s.deleteFile.text(1, name).run()) return failed(db_);
  if (!tx.commit()) return failed(db_);
  return answer(Outcome::Done);
}

std::size_t BackupStore::recycledCount(std::string_view name) {
  std::lock_guard lock(mutex_);
  Use u(st_->recycledCount.text(1, name));
  return st_->recycledCount.step() == SQLITE_ROW ? static_cast<std::size_t>(st_->recycledCount.columnInt(0)) : 0;
}

}  // namespace veydra::service
