/*
 * Wraps the system calls so that a failure comes back as a negative error number, and builds the
 * two folder helpers on top of them. The helpers go through the FileIo they are given, so an
 * override sees each of their calls. open, read and write start again when a signal interrupts
 * them.
 */
#include "storage/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace veydra::storage {

namespace {

// Must run right after the call, before anything else can change errno.
template <class T>
T orErrno(T value) {
  return value < 0 ? static_cast<T>(-errno) : value;
}

}  // namespace

int FileIo::open(const char* path, int flags, mode_t mode) {
  int fd;
  do fd = ::open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return orErrno(fd);
}

ssize_t FileIo::read(int fd, void* buffer, size_t size) {
  ssize_t n;
  do n = ::read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return orErrno(n);
}

// The count may be smaller than `size`; writing the rest is up to the caller.
ssize_t FileIo::write(int fd, const void* data, size_t size) {
  ssize_t n;
  do n = ::write(fd, data, size);
  while (n < 0 && errno == EINTR);
  return orErrno(n);
}

int FileIo::fsync(int fd) { return orErrno(::fsync(fd)); }
// close is not retried on EINTR: on Linux the descriptor is gone either way.
int FileIo::close(int fd) { return orErrno(::close(fd)); }
int FileIo::rename(const char* from, const char* to) { return orErrno(::rename(from, to)); }
int FileIo::link(const char* existing, const char* name) { return orErrno(::link(existing, name)); }
int FileIo::unlink(const char* path) { return orErrno(::unlink(path)); }
int FileIo::mkdir(const char* path, mode_t mode) { return orErrno(::mkdir(path, mode)); }
int FileIo::stat(const char* path, struct stat* out) { return orErrno(::stat(path, out)); }

int flushFolder(FileIo& io, const char* path) {
  int fd = io.open(path, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return fd;
  // The flush result is kept across the close, whose own result is dropped.
  int r = io.fsync(fd);
  io.close(fd);
  return r;
}

int createFolders(FileIo& io, const char* path, mode_t mode) {
  std::string own(path);
  while (own.size() > 1 && own.back() == '/') own.pop_back();
  int r = io.mkdir(own.c_str(), mode);
  auto isFolder = [&] {
    struct stat st {};
    return io.stat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };
  // The name may belong to a plain file, so only a folder counts as success.
  if (r == -EEXIST) return isFolder() ? 0 : r;
  auto slash = own.find_last_of('/');
  // "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : own.substr(0, slash);
  if (r == -ENOENT) {
    // Ends the recursion where no parent is left to create.
    if (parent == own || parent == "." || parent == "/") return r;
    if (int up = createFolders(io, parent.c_str(), mode); up != 0) return up;
    r = io.mkdir(own.c_str(), mode);
    // Another process may have made the folder since the first try.
    if (r == -EEXIST) return isFolder() ? 0 : r;
  }
  if (r != 0) return r;
  return flushFolder(io, parent.c_str());
}

FileIo& systemFileIo() {
  static FileIo io;
  return io;
}

}  // namespace veydra::storage
