// The system calls the store file service makes, behind one table so that a
// test can make any of them fail (the way SQLite routes its VFS calls).
//
//   FileIo& io = systemFileIo();
//   int fd = io.open("/tmp/x", O_WRONLY | O_CREAT | O_TRUNC, 0644);  // fd, or -errno
//   io.write(fd, "hi", 2) == 2;  io.fsync(fd) == 0;  io.close(fd) == 0;
//
// Every call answers 0 (or a count / descriptor) on success and -errno on
// failure, so callers never read the global errno.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace veydra::storage {

class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* buffer, size_t size);
  virtual ssize_t write(int fd, const void* data, size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int link(const char* existing, const char* name);
  virtual int unlink(const char* path);
  virtual int mkdir(const char* path, mode_t mode);
  virtual int stat(const char* path, struct stat* out);
};

// The real calls. Lives for the whole process.
FileIo& systemFileIo();

// Creates `path` and its missing parents with `mode` (an existing folder is
// fine) and flushes the folder that received each new entry, so a power cut
// cannot take the folder away from under a flushed file. 0 or -errno.
int createFolders(FileIo& io, const char* path, mode_t mode);

// Flushes the folder `path` itself (its entries: renames, new files). 0 or -errno.
int flushFolder(FileIo& io, const char* path);

}  // namespace veydra::storage
