// The record index at 20,000 records: the time to build it, and the time of
// one keystroke of a search (median and 95th percentile over a typed sequence)
// for the list (number sections, 50 rows) and the workbench (a page of rows),
// next to a baseline of one plain substring scan over every content.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/json.h"
#include "core/common/utf.h"
#include "core/records/order.h"
#include "core/records/record.h"
#include "core/search/record_index.h"
#include "core/search/search_json.h"

namespace {

using veydra::core::Json;
using veydra::core::records::Record;
using veydra::core::search::RecordIndex;
using veydra::core::search::ViewRequest;

constexpr int kRecords = 20000;

// A fixed pseudo-random sequence, so every run measures the same rows.
struct Lcg {
  // The state starts from a constant and takes no seed, so two Lcg objects give the same numbers
  // in the same order.
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint32_t next() {
    // Unsigned 64-bit arithmetic wraps by definition, and the generator relies on that; a signed
    // type would overflow with undefined behaviour.
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps the top 31 bits, because the low bits of such a generator repeat in short cycles.
    return static_cast<std::uint32_t>(s >> 33);
  }
  // Gives 0 to n - 1, so `n` must be positive: below(101) gives 0–100.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

std::string pad2(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

// Builds the rows once, at the first call, and hands later callers the same object. The benchmarks
// reach it before their timed loops, directly or through searchRecords, so generating rows is not
// measured.
const Json& searchRows() {
  static const Json rows = [] {
    const char* pieces[] = {"马路对面", "飞向三位", "两只鸟", "走到跟前", "楼顶停了", "一只鸟", "前面九位", "飞来，",
                            "白鹭",     "从二位",   "飞走了", "门口",     "喜鹊",     "7位",    "27号"};
    const char* types[] = {"澳术", "香术", "福术", "体术", "澳门", "香港", "大乐透"};
    Lcg r;
    Json out = Json::array();
    for (int i = 0; i < kRecords; ++i) {
      // A lower bound, since the loop adds whole pieces: with a target of 20 and 18 characters so
      // far, 马路对面 brings the text to 22.
      int target = 20 + r.below(101);  // 20–120 characters
      std::string content;
      int chars = 0;
      while (chars < target) {
        std::string p = pieces[r.below(15)];
        content += p;
        chars += static_cast<int>(veydra::core::codePointCount(p));
      }
      int shu = r.below(50) + 1;
      Json source;
      // Ten equal draws split the sources: 0–3 a type with one number, 4–6 a draw of seven
      // numbers, 7–8 none, 9 a free sentence.
      int kind = r.below(10);
      if (kind < 4) {
        source = std::string(types[r.below(4)]) + (r.below(2) ? "平码 " : "特码 ") + pad2(shu);
      } else if (kind < 7) {
        std::string draw = types[r.below(7)];
        draw += " ";
        // The fourth of the seven numbers is the record's own `shu`; the other six are drawn from
        // 1–49.
        for (int k = 0; k < 7; ++k) draw += (k ? "." : "") + pad2(k == 3 ? shu : r.below(49) + 1);
        source = draw;
      } else if (kind < 9) {
        source = nullptr;
      } else {
        source = "随手记的一句话";
      }
      char when[32];
      // Days stay within 1–28 so that the date exists in every month: i = 29 gives 2026-02-02, and
      // the dates start over after 336 records.
      std::snprintf(when, sizeof when, "2026-%02d-%02dT12:00:00.000Z", 1 + (i / 28) % 12, 1 + i % 28);
      out.push_back({{"id", "rec." + std::to_string(100000 + i)},
                     {"content", content},
                     {"source", source},
                     {"shu", shu},
                     {"occurred_at", i % 5 == 0 ? Json(nullptr) : Json(when)},
                     {"occurred_precision", "day"},
                     {"created_at", when}});
    }
    return out;
  }();
  return rows;
}

std::vector<Record> searchRecords() {
  std::vector<Record> records;
  for (const Json& row : searchRows()) records.push_back(veydra::core::records::recordFromJson(row));
  veydra::core::records::sortRecords(records);
  return records;
}

// What a person types into the search field, one view per keystroke.
const std::vector<std::string> kTyped = {"0",       "05", "05 ",  "05 鸟",  "05 鸟飞", "05 鸟", "05 ",
                                         "05",      "0",  "",     "飞",     "飞走",    "飞走 ", "飞走 1",
                                         "飞走 12", "门", "门口", "门口喜", "1",       "12"};

// Converting and sorting are done before the loop, so the time covers load() on ready records
// together with making and destroying the index.
void BM_RecordIndexBuild(benchmark::State& state) {
  const std::vector<Record> records = searchRecords();
  for (auto _ : state) {
    RecordIndex index;
    index.load(records);
    benchmark::DoNotOptimize(index.size());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_RecordIndexBuild)->Unit(benchmark::kMillisecond);

void BM_RecordIndexBuildFromJson(benchmark::State& state) {
  const Json& rows = searchRows();
  for (auto _ : state) {
    RecordIndex index;
    // Here the conversion from JSON rows is inside the timed loop, unlike in BM_RecordIndexBuild.
    index.load(veydra::core::records::recordsFromJson(rows));
    benchmark::DoNotOptimize(index.size());
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_RecordIndexBuildFromJson)->Unit(benchmark::kMillisecond);

// One plain find() over every content: the floor any search has to pay.
void BM_BaselineContentScan(benchmark::State& state) {
  const std::vector<Record> records = searchRecords();
  for (auto _ : state) {
    std::size_t found = 0;
    // The comparison adds 0 or 1, so this counts the contents with a hit, not the hits.
    for (const Record& r : records) found += r.content.find("鸟飞") != std::string::npos;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_BaselineContentScan)->Unit(benchmark::kMicrosecond);

// One iteration types all 20 queries of kTyped against an index loaded once. The time the library
// reports is therefore for the whole sequence, while the p50 and p95 counters are for single
// keystrokes.
void keystrokes(benchmark::State& state, const char* mode) {
  RecordIndex index;
  index.load(searchRecords());
  std::vector<double> micros;
  for (auto _ : state) {
    for (const std::string& q : kTyped) {
      ViewRequest request;
      request.query = q;
      request.mode = mode;
      request.limit = 50;
      auto t0 = std::chrono::steady_clock::now();
      Json view = Json(index.view(request));
      // The answer is written as text for the interface, so that counts too.
      std::string text = veydra::core::toCompactJson(view);
      auto t1 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(text.size());
      micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
  }
  // The percentiles are read by position, so the samples must be in order first. With one
  // iteration there are 20: p50 is index 10 and p95 index 19, the slowest.
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p95_us"] = micros[std::min(micros.size() - 1, micros.size() * 95 / 100)];
  state.counters["keystrokes"] = static_cast<double>(micros.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(micros.size()));
}

void BM_KeystrokeListSections(benchmark::State& state) { keystrokes(state, "sections"); }
void BM_KeystrokeWorkbenchRows(benchmark::State& state) { keystrokes(state, "rows"); }
BENCHMARK(BM_KeystrokeListSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeWorkbenchRows)->Unit(benchmark::kMillisecond);

}  // namespace
