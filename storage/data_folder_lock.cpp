#include "storage/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "storage/error_texts.h"
#include "storage/file_io.h"
#include "storage/store_service.h"

namespace veydra::storage {

namespace fs = std::filesystem;

namespace {

// "Veydra\n4242\n" → {"Veydra", 4242}.
std::optional<LockHolder> parseHolder(const std::string& text) {
  auto end = text.find('\n');
  if (end == std::string::npos || end == 0) return std::nullopt;
  LockHolder h;
  h.program = text.substr(0, end);
  h.pid = static_cast<pid_t>(std::strtol(text.c_str() + end + 1, nullptr, 10));
  return h;
}

std::string readSmall(int fd) {
  std::string text(256, '\0');
  ssize_t n = pread(fd, text.data(), text.size(), 0);
  text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return text;
}

int openLockFile(const fs::path& dir) {
  fs::path path = dir / kLockFileName;
  // O_NOFOLLOW: a planted link must not make the holder write into another file.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  return fd < 0 ? -errno : fd;
}

// Temporary and side files of writers that were killed mid-save. Only the
// lock holder may write here, so none of them belongs to a live save.
void removeLeftovers(const fs::path& dir) {
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(dir, e)) {
    std::string name = entry.path().filename().string();
    if (isWriterLeftover(name)) fs::remove(entry.path(), e);
  }
}

}  // namespace

std::string folderInUseMessage(const fs::path& dir, const std::optional<LockHolder>& holder) {
  std::string who = holder ? holder->program : "另一个 Veydra 程序";
  if (holder && holder->pid > 0) who += "（进程 " + std::to_string(holder->pid) + "）";
  return "数据文件夹 " + dir.string() + " 正在被 " + who +
         " 使用。同一个数据文件夹一次只能由一个程序写入，请先关闭它再试。";
}

core::Result<DataFolderLock> DataFolderLock::acquire(const fs::path& dir, std::string_view program) {
  using Answer = core::Result<DataFolderLock>;
  if (int r = createFolders(systemFileIo(), dir.c_str(), 0700); r != 0)
    return Answer::failure(std::string(kCreateDataFolderFailed) + systemErrorText(r));
  int fd = openLockFile(dir);
  if (fd < 0)
    return Answer::failure("打不开数据文件夹的锁文件 " + (dir / kLockFileName).string() + "：" + systemErrorText(fd));
  int r;
  do r = flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    int error = errno;
    std::optional<LockHolder> who = parseHolder(readSmall(fd));
    ::close(fd);
    if (error == EWOULDBLOCK) return Answer::failure(folderInUseMessage(dir, who));
    return Answer::failure("锁定数据文件夹失败：" + systemErrorText(error));
  }
  std::string text(program);
  text += '\n' + std::to_string(getpid()) + '\n';
  // Best effort: the lock itself is the flock, the text only names the holder.
  if (ftruncate(fd, 0) == 0) {
    ssize_t ignored = pwrite(fd, text.data(), text.size(), 0);
    (void)ignored;
  }
  removeLeftovers(dir);
  return Answer::success(DataFolderLock(dir, fd));
}

std::optional<LockHolder> DataFolderLock::holder(const fs::path& dir) {
  int fd = ::open((dir / kLockFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::optional<LockHolder> who;
  // A shared lock that cannot be had means an exclusive holder is alive.
  if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    who = parseHolder(readSmall(fd));
    if (!who) who = LockHolder{};
  }
  ::close(fd);  // drops the shared lock, if it was had
  return who;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : dir_(std::move(other.dir_)), fd_(other.fd_) {
  other.fd_ = -1;
}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    dir_ = std::move(other.dir_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace veydra::storage
