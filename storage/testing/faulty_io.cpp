/*
 * Forwards file calls to the real FileIo unless a configured fault matches, and then answers the
 * negated error number instead. Descriptors are mapped to the path they were opened with, so that
 * calls taking only a descriptor can be matched by path too. One mutex guards the shared state but
 * is not held during the real calls, so overlapping use by several threads stays visible to the
 * counter.
 */
#include "storage/testing/faulty_io.h"

namespace veydra::storage::testing {

void FaultyIo::failOn(Op op, int error, std::string pathPart) {
  std::lock_guard lock(mutex_);
  faults_.push_back({op, error, std::move(pathPart)});
}

// Call it before the first open: a descriptor opened untracked but closed tracked would push the
// count below zero.
void FaultyIo::track(std::string pathPart) {
  std::lock_guard lock(mutex_);
  tracked_ = std::move(pathPart);
}

int FaultyIo::mostOpenAtOnce() const {
  std::lock_guard lock(mutex_);
  return mostAtOnce_;
}

int FaultyIo::faultFor(Op op, const std::string& path) const {
  std::lock_guard lock(mutex_);
  // The first matching fault in the order added wins.
  for (const auto& f : faults_)
    if (f.op == op && path.ends_with(f.pathPart)) return -f.error;
  return 0;
}

std::string FaultyIo::pathOf(int fd) const {
  std::lock_guard lock(mutex_);
  auto it = paths_.find(fd);
  // An unknown descriptor yields an empty path, which only faults without a path part match.
  return it == paths_.end() ? std::string() : it->second;
}

int FaultyIo::open(const char* path, int flags, mode_t mode) {
  if (int f = faultFor(Op::kOpen, path)) return f;
  int fd = FileIo::open(path, flags, mode);
  if (fd >= 0) {
    std::lock_guard lock(mutex_);
    paths_[fd] = path;
    if (!tracked_.empty() && std::string(path).find(tracked_) != std::string::npos && ++openNow_ > mostAtOnce_)
      mostAtOnce_ = openNow_;
  }
  return fd;
}

ssize_t FaultyIo::read(int fd, void* buffer, size_t size) {
  if (int f = faultFor(Op::kRead, pathOf(fd))) return f;
  return FileIo::read(fd, buffer, size);
}

ssize_t FaultyIo::write(int fd, const void* data, size_t size) {
  if (int f = faultFor(Op::kWrite, pathOf(fd))) return f;
  return FileIo::write(fd, data, size);
}

int FaultyIo::fsync(int fd) {
  if (int f = faultFor(Op::kFsync, pathOf(fd))) return f;
  return FileIo::fsync(fd);
}

int FaultyIo::close(int fd) {
  // Looked up before the entry is erased, as both the count and the fault check need it.
  std::string path = pathOf(fd);
  int real = FileIo::close(fd);
  {
    std::lock_guard lock(mutex_);
    paths_.erase(fd);
    if (!tracked_.empty() && path.find(tracked_) != std::string::npos) --openNow_;
  }
  // The real close has already run, so an injected failure leaks no descriptor.
  if (int f = faultFor(Op::kClose, path)) return f;
  return real;
}

int FaultyIo::rename(const char* from, const char* to) {
  if (int f = faultFor(Op::kRename, from)) return f;
  return FileIo::rename(from, to);
}

int FaultyIo::link(const char* existing, const char* name) {
  if (int f = faultFor(Op::kLink, existing)) return f;
  return FileIo::link(existing, name);
}

int FaultyIo::mkdir(const char* path, mode_t mode) {
  if (int f = faultFor(Op::kMkdir, path)) return f;
  return FileIo::mkdir(path, mode);
}

}  // namespace veydra::storage::testing
