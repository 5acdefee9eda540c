// What the storage benchmarks share: the store they read and write, their
// record counts from the command line and the median of their samples.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace veydra::storage::bench {

// Rows shaped like real observations, about 550 bytes of JSON each; every
// eleventh one a tombstone, every seventh with a tag.
inline std::string storeDocument(int records) {
  std::string doc = R"({"format":"kq-almanac-store","version":1,"records":[)";
  for (int i = 0; i < records; ++i) {
    if (i) doc += ',';
    char row[1024];
    std::snprintf(row, sizeof row,
                  R"({"id":"rec.%08x-0000-4000-8000-%012d","content":"前面九位飞来，两只白鹭鸟走到跟前二位楼顶)"
                  R"(停了一只鸟马路对面飞向三位两只鸟从二位飞来7位，为跟前为27号 %d","source":"澳术平码 %02d",)"
                  R"("shu":%d,"occurred_at":"2026-03-%02dT12:00:00.000Z","occurred_precision":"day",)"
                  R"("derivation":null,"tag_ids":[%s],"symbol_ids":[],"gua_ids":[],)"
                  R"("created_at":"2026-03-01T08:00:00.000Z","updated_at":"2026-03-01T08:00:00.000Z",)"
                  R"("deleted_at":%s})",
                  i, i, i, i % 49 + 1, i % 101, i % 28 + 1, i % 7 == 0 ? R"("tag.1")" : "",
                  i % 11 == 0 ? R"("2026-03-02T08:00:00.000Z")" : "null");
    doc += row;
  }
  doc += R"(],"tags":[{"id":"tag.1","name":"鸟","color":null,"created_at":"2026-03-01T08:00:00.000Z"}],)"
         R"("updated_at":"2026-03-01T08:00:00.000Z"})";
  return doc;
}

// "1000,5000,20000" → {1000, 5000, 20000}; the default when the argument is absent.
inline std::vector<int> countsArg(int argc, char** argv, int index) {
  std::vector<int> counts;
  for (std::string list = argc > index ? argv[index] : "1000,5000,20000"; !list.empty();) {
    auto comma = list.find(',');
    counts.push_back(std::atoi(list.substr(0, comma).c_str()));
    list = comma == std::string::npos ? "" : list.substr(comma + 1);
  }
  return counts;
}

inline double medianMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace veydra::storage::bench
