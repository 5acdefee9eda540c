// A FileIo that fails chosen calls with a chosen error, for tests of the
// store service's error texts and of what a failure leaves on disk.
//
//   FaultyIo io;
//   io.failOn(FaultyIo::Op::kFsync, EIO);                       // every fsync fails
//   io.failOn(FaultyIo::Op::kRename, EXDEV, "store.json.tmp");  // only paths ending so
//   StoreService service(dir, io);
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "storage/file_io.h"

namespace veydra::storage::testing {

class FaultyIo : public FileIo {
 public:
  enum class Op { kOpen, kRead, kWrite, kFsync, kClose, kRename, kLink, kMkdir };

  // Calls of `op` whose path (the first path of rename/link; the path the
  // descriptor was opened with for read/write/fsync/close) ends with
  // `pathPart` answer -error. An empty `pathPart` matches every call.
  void failOn(Op op, int error, std::string pathPart = {});

  // Counts descriptors open at once on paths containing `pathPart`.
  void track(std::string pathPart);
  int mostOpenAtOnce() const;

  int open(const char* path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t write(int fd, const void* data, size_t size) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const char* from, const char* to) override;
  int link(const char* existing, const char* name) override;
  int mkdir(const char* path, mode_t mode) override;

 private:
  struct Fault {
    Op op;
    int error;
    std::string pathPart;
  };
  int faultFor(Op op, const std::string& path) const;
  std::string pathOf(int fd) const;

  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
  std::map<int, std::string> paths_;
  std::string tracked_;
  int openNow_ = 0;
  int mostAtOnce_ = 0;
};

}  // namespace veydra::storage::testing
