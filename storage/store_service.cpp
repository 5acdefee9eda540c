#include "storage/store_service.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <simdjson.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/common/json_text.h"
#include "storage/error_texts.h"

namespace veydra::storage {

namespace fs = std::filesystem;

namespace {

// Linux errors that mean "this file system has no hard links here": the backup
// then falls back to a byte copy.
bool noHardLinks(int error) {
  return error == -EPERM || error == -EXDEV || error == -EMLINK || error == -EOPNOTSUPP || error == -ENOSYS;
}

std::string withPrefix(std::string_view prefix, std::string_view detail) {
  std::string text(prefix);
  text += detail;
  return text;
}

template <class T>
Outcome<T> fail(std::string_view prefix, std::string_view detail) {
  return Outcome<T>::failure(withPrefix(prefix, detail));
}

int writeAll(FileIo& io, int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = io.write(fd, data.data(), data.size());
    if (n < 0) return static_cast<int>(n);
    if (n == 0) return -EIO;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// Writes `text` to `path` (created or truncated) and flushes it: the byte-copy
// form of the backup, for file systems without hard links.
int writeFlushed(FileIo& io, const fs::path& path, std::string_view text) {
  int fd = io.open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return fd;
  int r = writeAll(io, fd, text);
  if (r == 0) r = io.fsync(fd);
  int closed = io.close(fd);
  return r != 0 ? r : closed;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string tempFileName() { return std::string(kStoreFileName) + "." + std::to_string(getpid()) + ".tmp"; }
std::string backupSideName() { return std::string(kBackupFileName) + "." + std::to_string(getpid()) + ".new"; }

bool isWriterLeftover(std::string_view name) {
  if (name == "store.json.tmp" || name == "store.json.bak.new") return true;
  auto between = [&](std::string_view head, std::string_view tail) {
    return name.size() > head.size() + tail.size() && name.starts_with(head) && name.ends_with(tail) &&
           allDigits(name.substr(head.size(), name.size() - head.size() - tail.size()));
  };
  return between("store.json.", ".tmp") || between("store.json.bak.", ".new");
}

std::string systemErrorText(int errorNumber) {
  if (errorNumber < 0) errorNumber = -errorNumber;
  // The English text whatever the locale (the window toolkit sets one), so a
  // message reads the same on every machine and in every bug report.
  const char* message = strerrordesc_np(errorNumber);
  std::string text = message ? message : "Unknown error " + std::to_string(errorNumber);
  return text + " (os error " + std::to_string(errorNumber) + ")";
}

Outcome<fs::path> appDataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are ignored, as the XDG base directory rules ask.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return Outcome<fs::path>::success(fs::path(xdg) / kBundleIdentifier);
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
      home = found->pw_dir;
  }
  if (home.empty())
    return Outcome<fs::path>::failure("neither XDG_DATA_HOME nor HOME is set, and the user has no home folder");
  return Outcome<fs::path>::success(fs::path(home) / ".local" / "share" / kBundleIdentifier);
}

TextRead readUtf8File(FileIo& io, const fs::path& path, size_t maxBytes) {
  TextRead result;
  // Not blocking: a pipe under the name must not hang the reader.
  int fd = io.open(path.c_str(), O_RDONLY | O_NONBLOCK, 0);
  if (fd == -ENOENT) return result;
  if (fd < 0) {
    result.kind = TextRead::Kind::kFailed;
    result.error = systemErrorText(fd);
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    io.close(fd);
    result.kind = TextRead::Kind::kFailed;
    result.error = S_ISDIR(st.st_mode) ? systemErrorText(EISDIR) : "not a regular file (a pipe, a device or a socket)";
    return result;
  }
  if (static_cast<size_t>(st.st_size) > maxBytes) {
    io.close(fd);
    result.kind = TextRead::Kind::kFailed;
    result.error = "the file is larger than " + std::to_string(maxBytes >> 20) + " MB";
    return result;
  }
  std::string text;
  // Room for the whole file and a little more at once (a reader that parses
  // it in place reads a few bytes past the end), grown if the file grows.
  text.resize(static_cast<size_t>(st.st_size) + 65536);
  size_t used = 0;
  for (;;) {
    if (text.size() - used < 65536) text.resize(text.size() * 2);
    ssize_t n = io.read(fd, text.data() + used, text.size() - used);
    if (n < 0) {
      io.close(fd);
      result.kind = TextRead::Kind::kFailed;
      result.error = systemErrorText(static_cast<int>(n));
      return result;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
    if (used > maxBytes) {
      io.close(fd);
      result.kind = TextRead::Kind::kFailed;
      result.error = "the file is larger than " + std::to_string(maxBytes >> 20) + " MB";
      return result;
    }
  }
  io.close(fd);
  text.resize(used);
  if (!simdjson::validate_utf8(text.data(), text.size())) {
    result.kind = TextRead::Kind::kFailed;
    result.error = "stream did not contain valid UTF-8";
    return result;
  }
  result.kind = TextRead::Kind::kText;
  result.text = std::move(text);
  return result;
}

std::string jsonProblem(std::string_view text) { return core::jsonTextProblem(text); }

StoreService::StoreService(std::optional<fs::path> dataDir, FileIo& io) : dataDir_(std::move(dataDir)), io_(io) {}

Outcome<fs::path> StoreService::ensureDataDirectory() {
  fs::path dir;
  if (dataDir_) {
    dir = *dataDir_;
  } else {
    auto resolved = appDataDirectory();
    if (!resolved.ok) return fail<fs::path>("找不到应用数据目录：", resolved.error);
    dir = *resolved.value;
  }
  if (int r = createFolders(io_, dir.c_str(), 0700); r != 0)
    return fail<fs::path>(kCreateDataFolderFailed, systemErrorText(r));
  return Outcome<fs::path>::success(std::move(dir));
}

Outcome<std::optional<std::string>> StoreService::loadNamed(std::string_view name) {
  using Answer = Outcome<std::optional<std::string>>;
  auto dir = ensureDataDirectory();
  if (!dir.ok) return Answer::failure(dir.error);
  fs::path path = *dir.value / name;
  TextRead read = readUtf8File(io_, path);
  switch (read.kind) {
    case TextRead::Kind::kMissing: return Answer::success(std::nullopt);
    case TextRead::Kind::kText: return Answer::success(std::move(read.text));
    case TextRead::Kind::kFailed: break;
  }
  return Answer::failure(readFailedText(path, read.error));
}

Outcome<std::optional<std::string>> StoreService::loadStore() { return loadNamed(kStoreFileName); }

Outcome<std::optional<std::string>> StoreService::loadStoreBackup() { return loadNamed(kBackupFileName); }

// Gives the current store.json a second name, `side`, that keeps exactly this
// version once the new file is renamed over the store: a hard link (store.json
// is only ever replaced by rename, never written in place), or a flushed byte
// copy where the file system has no hard links. Answers the system's
// description, or empty when done.
std::string StoreService::prepareBackup(const fs::path& store, const fs::path& side) {
  io_.unlink(side.c_str());
  int r = io_.link(store.c_str(), side.c_str());
  if (noHardLinks(r)) {
    TextRead old = readUtf8File(io_, store);
    if (old.kind == TextRead::Kind::kFailed) return old.error;
    r = writeFlushed(io_, side, old.text);
  }
  if (r != 0) io_.unlink(side.c_str());
  return r == 0 ? std::string() : systemErrorText(r);
}

Outcome<Done> StoreService::saveStore(std::string_view json, size_t readablePast) {
  std::lock_guard lock(saveMutex_);
  if (std::string problem = check_.problem(json, readablePast); !problem.empty())
    return fail<Done>("拒绝保存非法 JSON：", problem);
  auto dirResult = ensureDataDirectory();
  if (!dirResult.ok) return Outcome<Done>::failure(dirResult.error);
  const fs::path& dir = *dirResult.value;
  fs::path store = dir / kStoreFileName, backup = dir / kBackupFileName, side = dir / backupSideName();

  // A linked store.json (a sync folder, say) stays linked: the file it names
  // is what gets replaced, by a temporary file beside that file.
  struct stat own {};
  if (::lstat(store.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
    char* real = ::realpath(store.c_str(), nullptr);
    if (!real)
      return fail<Done>("替换数据文件失败：",
                        systemErrorText(errno) + "（" + store.string() + " 是一个链接，它指向的文件找不到）");
    store = real;
    std::free(real);
  }
  fs::path temp = store.parent_path() / (store.filename().string() + "." + std::to_string(getpid()) + ".tmp");

  // The file this service wrote last is known to be valid JSON; anything else
  // (a first save of the run, a file replaced by hand) is read and checked.
  struct stat current {};
  bool exists = io_.stat(store.c_str(), &current) == 0;
  bool valid = false;
  if (exists && S_ISREG(current.st_mode)) {
    if (lastWritten_ && sameFile(current, *lastWritten_)) {
      valid = true;
    } else {
      TextRead old = readUtf8File(io_, store);
      valid = old.kind == TextRead::Kind::kText &&
              check_.problem(old.text, old.text.capacity() - old.text.size()).empty();
    }
  }
  lastWritten_.reset();
  if (valid) {
    if (std::string error = prepareBackup(store, side); !error.empty()) return fail<Done>("备份旧数据失败：", error);
  }
  auto dropSide = [&] {
    if (valid) io_.unlink(side.c_str());
  };

  int fd = io_.open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    dropSide();
    return fail<Done>("创建临时数据文件失败：", systemErrorText(fd));
  }
  if (int r = writeAll(io_, fd, json); r != 0) {
    io_.close(fd);
    dropSide();
    return fail<Done>("写入临时数据文件失败：", systemErrorText(r));
  }
  if (int r = io_.fsync(fd); r != 0) {
    io_.close(fd);
    dropSide();
    return fail<Done>("同步临时数据文件失败：", systemErrorText(r));
  }
  // Some file systems report late write errors only on close.
  if (int r = io_.close(fd); r != 0) {
    dropSide();
    return fail<Done>("写入临时数据文件失败：", systemErrorText(r));
  }
  if (int r = io_.rename(temp.c_str(), store.c_str()); r != 0) {
    dropSide();
    return fail<Done>("替换数据文件失败：", systemErrorText(r));
  }
  // The rename lives in the folder's own data: without flushing the folder a
  // power cut could bring the old name back.
  int flushed = flushFolder(io_, store.parent_path().c_str());
  struct stat written {};
  if (flushed == 0 && io_.stat(store.c_str(), &written) == 0) lastWritten_ = written;
  // Only now may the earlier backup go: the new store.json is in place, and
  // the side name holds the old version under a name of its own.
  if (valid) {
    int r = io_.rename(side.c_str(), backup.c_str());
    if (r == 0 && store.parent_path() != dir) r = flushFolder(io_, dir.c_str());
    if (r != 0) {
      io_.unlink(side.c_str());
      return fail<Done>("备份旧数据失败：", systemErrorText(r) + "（新的数据已经保存，备份仍是更早的一版）");
    }
  }
  if (flushed != 0) return fail<Done>("替换数据文件失败：", systemErrorText(flushed));
  return Outcome<Done>::success(Done{});
}

Outcome<std::optional<std::string>> StoreService::setAsideStore() {
  using Answer = Outcome<std::optional<std::string>>;
  std::lock_guard lock(saveMutex_);
  auto dir = ensureDataDirectory();
  if (!dir.ok) return Answer::failure(dir.error);
  fs::path store = *dir.value / kStoreFileName;
  struct stat own {};
  if (::lstat(store.c_str(), &own) != 0) {
    if (errno == ENOENT) return Answer::success(std::nullopt);
    return fail<std::optional<std::string>>("保留损坏的数据文件失败：", systemErrorText(errno));
  }
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int n = 1; n < 100; ++n) {
    std::string name = std::string(kStoreFileName) + ".damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    fs::path aside = *dir.value / name;
    // link + unlink: unlike rename, a link never replaces an existing name.
    int r = io_.link(store.c_str(), aside.c_str());
    if (r == -EEXIST) continue;
    if (noHardLinks(r)) {
      r = ::renameat2(AT_FDCWD, store.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0 ? 0 : -errno;
      if (r == -EEXIST) continue;
    } else if (r == 0) {
      r = io_.unlink(store.c_str());
    }
    if (r == 0) r = flushFolder(io_, dir.value->c_str());
    if (r != 0) return fail<std::optional<std::string>>("保留损坏的数据文件失败：", systemErrorText(r));
    lastWritten_.reset();
    return Answer::success(aside.string());
  }
  return fail<std::optional<std::string>>("保留损坏的数据文件失败：", systemErrorText(EEXIST));
}

Outcome<std::string> StoreService::readTextFile(const fs::path& path) {
  TextRead read = readUtf8File(io_, path, kMaxUserFileBytes);
  switch (read.kind) {
    case TextRead::Kind::kText: return Outcome<std::string>::success(std::move(read.text));
    case TextRead::Kind::kMissing: return fail<std::string>("读取文件失败：", systemErrorText(ENOENT));
    case TextRead::Kind::kFailed: break;
  }
  return fail<std::string>("读取文件失败：", read.error);
}

Outcome<Done> StoreService::writeTextFile(const fs::path& path, std::string_view text) {
  fs::path parent = path.parent_path();
  if (!parent.empty()) {
    if (int r = createFolders(io_, parent.c_str(), 0777); r != 0)
      return fail<Done>("创建文件目录失败：", systemErrorText(r));
  }
  // Only a plain file is replaced: a link would carry the text to its target,
  // a pipe or a device is no place for an export.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail<Done>("写入文件失败：", S_ISDIR(st.st_mode)   ? systemErrorText(EISDIR)
                                        : S_ISLNK(st.st_mode) ? path.string() + " 是一个链接，不能写入"
                                                              : path.string() + " 不是普通文件，不能写入");
  int fd = io_.open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return fail<Done>("写入文件失败：", systemErrorText(fd));
  int r = writeAll(io_, fd, text);
  int closed = io_.close(fd);
  if (r == 0) r = closed;
  if (r != 0) return fail<Done>("写入文件失败：", systemErrorText(r));
  return Outcome<Done>::success(Done{});
}

}  // namespace veydra::storage
