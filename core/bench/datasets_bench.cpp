// The preset data: generating the demonstration build's 3000 records, and
// writing the 1189 built-in rows as a fresh installation stores them, each as
// a C++ call and as the named operation the interface calls (JSON text in and
// out). datasets_bench.mjs measures the same operations through WebAssembly.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/api/api.h"
#include "core/datasets/builtin_records.h"
#include "core/datasets/demo_records.h"

namespace {

using namespace veydra::core;

constexpr int kDemoCount = datasets::kDefaultDemoCount;
// 2026-12-06T09:00:00.000Z
constexpr EpochMs kNow = 1'796'547'600'000;

datasets::DemoOptions demoOptions() {
  datasets::DemoOptions o;
  o.now = kNow;
  o.birdTag = "tag.bird";
  o.morningTag = "tag.morning";
  o.directionTag = "tag.direction";
  auto ids = datasets::demoKnowledgeIds();
  o.symbolIds = ids.symbolIds;
  o.guaIds = ids.guaIds;
  return o;
}

void BM_GenerateDemoRecords(benchmark::State& state) {
  const auto options = demoOptions();
  for (auto _ : state) {
    auto r = datasets::generateDemoRecords(kDemoCount, options);
    benchmark::DoNotOptimize(r);
  }
  state.counters["records"] = kDemoCount;
}
BENCHMARK(BM_GenerateDemoRecords)->Unit(benchmark::kMillisecond);

void BM_GenerateDemoRecordsApi(benchmark::State& state) {
  const auto o = demoOptions();
  std::string args = toCompactJson(Json{{"count", kDemoCount},
                                        {"now", kNow},
                                        {"birdTag", *o.birdTag},
                                        {"morningTag", *o.morningTag},
                                        {"directionTag", *o.directionTag},
                                        {"symbolIds", o.symbolIds},
                                        {"guaIds", o.guaIds}});
  for (auto _ : state) {
    std::string answer = callApiText("generateDemoRecords", args);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["records"] = kDemoCount;
}
BENCHMARK(BM_GenerateDemoRecordsApi)->Unit(benchmark::kMillisecond);

void BM_InstalledBuiltinRows(benchmark::State& state) {
  for (auto _ : state) {
    Json rows = datasets::installedBuiltinRows();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["records"] = static_cast<double>(datasets::builtinRecords().rows.size());
}
BENCHMARK(BM_InstalledBuiltinRows)->Unit(benchmark::kMillisecond);

void BM_BuiltinRecordsApi(benchmark::State& state) {
  for (auto _ : state) {
    std::string answer = callApiText("builtinRecords", "{}");
    benchmark::DoNotOptimize(answer);
  }
  state.counters["records"] = static_cast<double>(datasets::builtinRecords().rows.size());
}
BENCHMARK(BM_BuiltinRecordsApi)->Unit(benchmark::kMillisecond);

// Reading the compiled-in asset, which the first use of the built-in rows pays once.
void BM_ReadBuiltinAsset(benchmark::State& state) {
  for (auto _ : state) {
    auto set = datasets::readBuiltinRecordSet(datasets::builtinRecordsText());
    benchmark::DoNotOptimize(set);
  }
  state.counters["records"] = static_cast<double>(datasets::builtinRecords().rows.size());
}
BENCHMARK(BM_ReadBuiltinAsset)->Unit(benchmark::kMillisecond);

}  // namespace
