// What the storage benchmarks share: their record counts from the command
// line and the median of their samples.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace veydra::storage::bench {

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
