// One writer per data folder: an exclusive flock on `veydra.lock` inside it,
// held for the life of the object. The single-instance guard of the window
// lives on the session bus, so two sessions (or a missing bus) could otherwise
// run two programs on one folder and tear store.json between them.
//
//   auto lock = DataFolderLock::acquire(dir, "Veydra");
//   lock.ok                     // this process may write the store files
//   other.error                 // "数据文件夹 /…/com.orvane.veydra 正在被 Veydra（进程 4242）使用…"
//
// The holder writes its program name and process id into the lock file, so a
// refused process can name who holds it. The lock goes with the descriptor:
// a killed holder frees it at once, and a stale lock file never blocks.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/result.h"

namespace veydra::storage {

inline constexpr std::string_view kLockFileName = "veydra.lock";

// Who holds a data folder's lock, as its lock file says.
struct LockHolder {
  std::string program;  // "Veydra", "veydra-cli import", …
  pid_t pid = 0;
};

class DataFolderLock {
 public:
  // Creates the folder when missing (0700) and takes the lock without waiting.
  // Fails with a message that names the folder and, when known, the program
  // and process that hold it. `program` is what a refused process is told.
  static core::Result<DataFolderLock> acquire(const std::filesystem::path& dir, std::string_view program);

  // Who holds the lock on `dir` now; nullopt when nobody does (or the folder
  // has no lock file). Takes nothing.
  static std::optional<LockHolder> holder(const std::filesystem::path& dir);

  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

  const std::filesystem::path& folder() const { return dir_; }

 private:
  DataFolderLock(std::filesystem::path dir, int fd) : dir_(std::move(dir)), fd_(fd) {}
  std::filesystem::path dir_;
  int fd_ = -1;
};

// The refusal a process gets when `holder` has the folder.
std::string folderInUseMessage(const std::filesystem::path& dir, const std::optional<LockHolder>& holder);

}  // namespace veydra::storage
