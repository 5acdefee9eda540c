// The store file service: the data file `store.json`, its backup of the last
// valid version and plain user files, with the error texts the interface shows
// as they stand. The host and veydra-cli share this one implementation.
//
//   StoreService service;                       // app data folder from the environment
//   service.loadStore();                        // ok, value == std::nullopt on a first run
//   service.saveStore(R"({"a":1})");            // ok; store.json now holds the text
//   service.saveStore("{").error                // "拒绝保存非法 JSON：parse error at line 1, column 2: ..."
//   service.readTextFile("/nope").error         // "读取文件失败：No such file or directory (os error 2)"
//
// A failure is a value whose text is a fixed prefix ending in "：" followed by
// the system's description ("<message> (os error N)") or the JSON parser's
// message. Saves are serialised: two threads never write the temporary file
// at the same time.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/result.h"
#include "storage/file_io.h"
#include "storage/json_check.h"

namespace veydra::storage {

inline constexpr std::string_view kBundleIdentifier = "com.orvane.veydra";
inline constexpr std::string_view kStoreFileName = "store.json";
inline constexpr std::string_view kBackupFileName = "store.json.bak";

// The next store.json while it is written, and the backup being prepared:
// names that carry the process id, so two writers never share a file even
// where the folder lock does not hold (a network file system).
//   tempFileName() == "store.json.4242.tmp"
std::string tempFileName();
std::string backupSideName();
// A temporary or side file name of any writer (this form or an older one).
bool isWriterLeftover(std::string_view fileName);

struct Done {};

template <class T>
using Outcome = core::Result<T>;

// "<strerror text> (os error N)", the form the interface shows after a prefix.
std::string systemErrorText(int errorNumber);

// The folder the store lives in: $XDG_DATA_HOME (when set to an absolute
// path) or $HOME/.local/share, joined with the bundle identifier. Fails with
// the system's description when neither can be determined; creates nothing.
Outcome<std::filesystem::path> appDataDirectory();

// What reading a file as strict UTF-8 text found.
struct TextRead {
  enum class Kind { kText, kMissing, kFailed } kind = Kind::kMissing;
  std::string text;   // with kText
  std::string error;  // with kFailed: the system's description
};
// Only plain files are read (a folder fails with EISDIR, a pipe or device
// with a message of its own, never blocking); more than `maxBytes` fails.
TextRead readUtf8File(FileIo& io, const std::filesystem::path& path, size_t maxBytes = SIZE_MAX);

// The largest user file read_text_file reads.
inline constexpr size_t kMaxUserFileBytes = size_t{256} << 20;

// The JSON check of saves: empty when JSON.parse takes `text` (the core's one
// reading of JSON), else the message naming line and column.
std::string jsonProblem(std::string_view text);

class StoreService {
 public:
  // `dataDir` fixes the app data folder (tests, veydra-cli --data-dir);
  // without it every command resolves the folder from the environment anew.
  // `io` must outlive the service.
  explicit StoreService(std::optional<std::filesystem::path> dataDir = std::nullopt, FileIo& io = systemFileIo());
  StoreService(const StoreService&) = delete;
  StoreService& operator=(const StoreService&) = delete;

  // The text of store.json / store.json.bak; nullopt when the file is absent.
  Outcome<std::optional<std::string>> loadStore();
  Outcome<std::optional<std::string>> loadStoreBackup();
  // Checks `json`, replaces store.json by a complete, flushed file, and only
  // then makes the valid old store.json the backup (until then the earlier
  // backup stays whole and store.json.bak is never a name of store.json).
  // A symbolic link store.json is followed: the file it names is replaced,
  // and the backup is a plain file in the data folder. `readablePast` bytes
  // after `json` may be read by the check (a buffer with room spares a copy).
  Outcome<Done> saveStore(std::string_view json, size_t readablePast = 0);
  // Keeps an unusable store.json aside before the program saves over it:
  // renames it (a link: the link itself) to "store.json.damaged-YYYYMMDD-HHMMSS"
  // (local time; "-2", "-3" … when taken), never replacing a file. Answers
  // the new full path, or nullopt when there is no store.json. Fails with
  // "保留损坏的数据文件失败：{e}".
  Outcome<std::optional<std::string>> setAsideStore();
  Outcome<std::string> readTextFile(const std::filesystem::path& path);
  Outcome<Done> writeTextFile(const std::filesystem::path& path, std::string_view text);

  // The resolved and created app data folder, or the store commands' error.
  Outcome<std::filesystem::path> ensureDataDirectory();

 private:
  Outcome<std::optional<std::string>> loadNamed(std::string_view name);
  std::string prepareBackup(const std::filesystem::path& store, const std::filesystem::path& side);

  std::optional<std::filesystem::path> dataDir_;
  FileIo& io_;
  std::mutex saveMutex_;
  JsonCheck check_;  // under saveMutex_
  // Identity of the store.json this service wrote last (known valid JSON).
  std::optional<struct stat> lastWritten_;
};

}  // namespace veydra::storage
