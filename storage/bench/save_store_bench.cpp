// save_store against the plainest safe replacement of the same bytes (write,
// fsync, rename, fsync of the folder), measured in the same run on the same
// folder, alternating, and the JSON check of a save alone against the same
// plain write. The ratios are the figures; the absolute times depend on the
// disk. With VEYDRA_BENCH_OUT set, each line is also appended there as JSON.
//
//   veydra_storage_bench [folder] [rounds] [records,records,...]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/bench/bench_support.h"
#include "storage/store_service.h"

namespace {

using Clock = std::chrono::steady_clock;

void plainReplace(const std::filesystem::path& dir, const std::string& bytes) {
  auto tmp = dir / "plain.tmp", target = dir / "plain.json";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) std::abort();
  ::close(fd);
  if (::rename(tmp.c_str(), target.c_str()) != 0) std::abort();
  int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || ::fsync(folder) != 0) std::abort();
  ::close(folder);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path root = argc > 1 ? argv[1] : std::filesystem::temp_directory_path() / "veydra-bench";
  int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 15;
  std::vector<int> counts = veydra::storage::bench::countsArg(argc, argv, 3);
  const char* jsonOut = std::getenv("VEYDRA_BENCH_OUT");
  std::filesystem::create_directories(root);
  std::printf("%-8s %10s %14s %14s %8s %10s %8s\n", "records", "bytes", "save_store ms", "plain ms", "ratio",
              "check ms", "ratio");
  for (int records : counts) {
    std::string doc = veydra::storage::bench::storeDocument(records);
    auto dir = root / ("r" + std::to_string(records));
    std::filesystem::remove_all(dir);
    veydra::storage::StoreService service(dir);
    if (!service.saveStore(doc).ok) return 1;  // so every timed save makes a backup
    plainReplace(dir, doc);
    std::vector<double> saves, plains, checks;
    veydra::storage::JsonCheck check;
    for (int r = 0; r < rounds; ++r) {
      auto t0 = Clock::now();
      auto result = service.saveStore(doc, doc.capacity() - doc.size());
      auto t1 = Clock::now();
      if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
      }
      plainReplace(dir, doc);
      auto t2 = Clock::now();
      bool checked = check.problem(doc, doc.capacity() - doc.size()).empty();
      auto t3 = Clock::now();
      if (!checked) return 1;
      saves.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      plains.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
      checks.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
    }
    double s = veydra::storage::bench::medianMs(saves), p = veydra::storage::bench::medianMs(plains),
           c = veydra::storage::bench::medianMs(checks);
    std::printf("%-8d %10zu %14.3f %14.3f %8.2f %10.3f %8.2f\n", records, doc.size(), s, p, s / p, c, c / p);
    if (jsonOut)
      if (FILE* f = std::fopen(jsonOut, "a")) {
        std::fprintf(f,
                     "{\"source\":\"storage\",\"count\":%d,\"name\":\"save_store, storage library\",\"median\":%.4f,"
                     "\"samples\":%d,\"bytes\":%zu}\n"
                     "{\"source\":\"storage\",\"count\":%d,\"name\":\"save_store, raw write + fsync + rename + "
                     "fsync(dir)\",\"median\":%.4f,\"samples\":%d,\"bytes\":%zu}\n"
                     "{\"source\":\"storage\",\"count\":%d,\"name\":\"save_store JSON check alone\",\"median\":%.4f,"
                     "\"samples\":%d,\"bytes\":%zu}\n",
                     records, s, rounds, doc.size(), records, p, rounds, doc.size(), records, c, rounds, doc.size());
        std::fclose(f);
      }
  }
  std::filesystem::remove_all(root);
  return 0;
}
