// Validation of one export file natively: the whole parseImportText, beside
// the core's JSON reading of the same text alone. The file comes from the
// interface's exchange benchmark (ui/bench/exchange.bench.ts), which runs this
// with VEYDRA_IMPORT_BENCH_FILE set and prints these figures next to the
// WebAssembly build and JSON.parse of the same text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/common/json.h"
#include "core/exchange/import_plan.h"
#include "core/knowledge/knowledge_base.h"

namespace {

namespace ex = veydra::core::exchange;

const std::string* importText() {
  static const std::string text = [] {
    const char* path = std::getenv("VEYDRA_IMPORT_BENCH_FILE");
    if (!path) return std::string();
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text.empty() ? nullptr : &text;
}

void BM_ParseImportText(benchmark::State& state) {
  const std::string* text = importText();
  if (!text) return state.SkipWithError("VEYDRA_IMPORT_BENCH_FILE is not set");
  const auto& kb = veydra::core::knowledge::knowledgeLookups();
  ex::ImportOptions options;
  options.knownSymbols.emplace(kb.knownSymbols().begin(), kb.knownSymbols().end());
  options.knownGuas.emplace(kb.knownGuas().begin(), kb.knownGuas().end());
  options.nowIso = "2026-12-01T08:00:00.000Z";
  for (auto _ : state) {
    ex::ImportPlan plan = ex::parseImportText(*text, options);
    benchmark::DoNotOptimize(plan.valid.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_ParseImportText)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ParseJsonOnly(benchmark::State& state) {
  const std::string* text = importText();
  if (!text) return state.SkipWithError("VEYDRA_IMPORT_BENCH_FILE is not set");
  for (auto _ : state) {
    auto value = veydra::core::parseJson(*text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
