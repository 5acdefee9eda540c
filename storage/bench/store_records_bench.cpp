// readStoreRecords, the CLI's reading of a store's rows, against a copy of the
// same text (what reading the file costs at least, in memory) and against the
// tree reading it stands for (readStoreFile and recordFromJson per row),
// measured in the same run, alternating. The ratios are the figures. With
// VEYDRA_BENCH_OUT set, each line is also appended there as JSON.
//
//   veydra_store_records_bench [rounds] [records,records,...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/records/record.h"
#include "core/records/store_load.h"
#include "storage/bench/bench_support.h"
#include "storage/store_records.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double timeMs(F&& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  using veydra::storage::RowFields;
  int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  std::vector<int> counts = veydra::storage::bench::countsArg(argc, argv, 2);
  const char* jsonOut = std::getenv("VEYDRA_BENCH_OUT");
  std::printf("%-8s %10s %9s %11s %8s %9s %8s %9s %8s\n", "records", "bytes", "copy ms", "listed ms", "ratio", "all ms",
              "ratio", "tree ms", "ratio");
  for (int records : counts) {
    std::string doc = veydra::storage::bench::storeDocument(records);
    doc.reserve(doc.size() + 64);  // the file reader's spare room, which spares the parser a copy
    std::vector<double> copies, listed, all, tree;
    std::size_t rows = 0;
    for (int r = 0; r < rounds; ++r) {
      copies.push_back(timeMs([&] {
        std::string copy(doc);
        rows += copy.size() > 0;
      }));
      listed.push_back(
          timeMs([&] { rows += readStoreRecords(doc, "桌面数据文件", RowFields::kListed).records.size(); }));
      all.push_back(timeMs([&] { rows += readStoreRecords(doc, "桌面数据文件", RowFields::kAll).records.size(); }));
      tree.push_back(timeMs([&] {
        veydra::core::Json value;
        if (veydra::core::records::readStoreFile(doc, "桌面数据文件", &value).state !=
            veydra::core::records::FileState::kGood)
          std::abort();
        std::vector<veydra::core::records::Record> read;
        for (const auto& row : value["records"]) read.push_back(veydra::core::records::recordFromJson(row));
        rows += read.size();
      }));
    }
    if (rows != static_cast<std::size_t>(rounds) * (1 + 3 * static_cast<std::size_t>(records))) return 1;
    double c = veydra::storage::bench::medianMs(copies), l = veydra::storage::bench::medianMs(listed),
           a = veydra::storage::bench::medianMs(all), t = veydra::storage::bench::medianMs(tree);
    std::printf("%-8d %10zu %9.3f %11.3f %8.1f %9.3f %8.1f %9.3f %8.1f\n", records, doc.size(), c, l, l / c, a, a / c,
                t, t / c);
    if (jsonOut)
      if (FILE* f = std::fopen(jsonOut, "a")) {
        const char* names[] = {"store rows, copy of the text", "store rows, listed fields", "store rows, all fields",
                               "store rows, tree reading"};
        const double medians[] = {c, l, a, t};
        for (int k = 0; k < 4; ++k)
          std::fprintf(f,
                       "{\"source\":\"storage\",\"count\":%d,\"name\":\"%s\",\"median\":%.4f,\"samples\":%d,"
                       "\"bytes\":%zu}\n",
                       records, names[k], medians[k], rounds, doc.size());
        std::fclose(f);
      }
  }
  return 0;
}
