// Reading sources and building the number index over 20,000 records whose
// sources mix role-form labels and whole draws, as a journal after some years
// holds them. Run with --write-workload=PATH to write the records as JSON for
// the same measurement through the WebAssembly build (vocabulary_bench.mjs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/api/api.h"
#include "core/common/json.h"
#include "core/common/time.h"
#include "core/records/record.h"
#include "core/vocabulary/display_formats.h"
#include "core/vocabulary/number_index.h"
#include "core/vocabulary/number_limits.h"
#include "core/vocabulary/source_reading.h"

namespace {

using namespace veydra::core;
using namespace veydra::core::records;
using namespace veydra::core::vocabulary;

constexpr std::size_t kRecords = 20'000;

// A small fixed generator, so that every run and every build sees the same rows.
struct SplitMix {
  std::uint64_t state;
  std::uint64_t next() {
    // The step is odd, so the state takes all 2^64 values before it repeats; the shifts and
    // products below only scramble it.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: between(1, 49) is 1 plus a value from 0 to 48.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
};

// One typeIndex picks the name here, the entry of kLotteryTypes and the number ranges in drawText,
// so a change of order has to be made in all three.
const char* const kPlaces[] = {"澳门", "香港", "福彩", "大乐透"};
// Two of the six are empty, so about a third of the picks put nothing before the text.
const char* const kNotes[] = {"今天", "晚上开的", "记一下：", "", "群里说", ""};

// Returns the seven numbers as text and also appends them to `numbers`, from which makeRow can
// pick a `shu` that occurs in the draw.
std::string drawText(SplitMix& rng, int typeIndex, std::vector<int>& numbers) {
  const bool dlt = typeIndex == 3, fc = typeIndex == 2;
  constexpr int count = 7;
  // The random value is taken only for type 2, where about half the draws use the full-width dot;
  // for other types the generator does not move.
  const char* sep = fc && rng.below(2) ? "．" : ".";
  std::string draw;
  for (int i = 0; i < count; ++i) {
    // Type 3 has five numbers up to 35 and two up to 12, type 2 six up to 33 and one up to 16, and
    // the rest seven up to 49. Each is drawn independently, so a number can occur twice.
    int limit = dlt ? (i < 5 ? 35 : 12) : fc ? (i < 6 ? 33 : 16) : 49;
    int n = rng.between(1, limit);
    numbers.push_back(n);
    if (i) draw += sep;
    draw += pad2(n);
  }
  return draw;
}

// The generator is passed on from row to row, so one more or one fewer random call here changes
// the rows that follow. `i` itself enters only the id and the content.
Json makeRow(SplitMix& rng, std::size_t i) {
  Json row = Json::object();
  char id[32];
  std::snprintf(id, sizeof id, "rec.bench.%05zu", i);
  row["id"] = id;
  row["content"] = "第 " + std::to_string(i) + " 条观察：东边树上停了几只鸟";
  // This value stands unless a branch below replaces it with a number from the source.
  int shu = rng.between(1, 49);
  int kind = rng.below(10);
  int typeIndex = rng.below(4);
  const LotteryTypeInfo& type = kLotteryTypes[static_cast<std::size_t>(typeIndex)];
  // Kinds 0 to 3 write a role source, 4 to 7 a draw, 8 a note without a place or role, and 9 no
  // source at all.
  if (kind < 4) {
    // Role form: the canonical label, or a note with a place name near a role word.
    NumberRole role = rng.below(2) ? NumberRole::kFlat : NumberRole::kSpecial;
    int n = rng.between(1, numberLimit(type.type, role));
    // About two rows in three take the number their source names; the others keep the independent
    // one, which can still match by chance.
    if (rng.below(3)) shu = n;
    if (rng.below(4)) {
      row["source"] = composeSource(type.type, role, n);
    } else {
      row["source"] = std::string(kNotes[rng.below(6)]) + kPlaces[typeIndex] + "开了" +
                      (role == NumberRole::kFlat ? "平码" : "特码") + pad2(n) + "，明天再看";
    }
  } else if (kind < 8) {
    std::vector<int> numbers;
    std::string draw = drawText(rng, typeIndex, numbers);
    // drawText has always added seven numbers by now, so the range passed to below() is not zero.
    if (rng.below(3)) shu = numbers[static_cast<std::size_t>(rng.below(static_cast<int>(numbers.size())))];
    if (rng.below(3)) row["source"] = std::string(kPlaces[typeIndex]) + " " + draw;
    else row["source"] = std::string(kNotes[rng.below(6)]) + "开奖号码是 " + draw + " " + kPlaces[typeIndex];
  } else if (kind < 9) {
    row["source"] = "没有写明来源，只记了数 " + std::to_string(shu);
  } else {
    row["source"] = nullptr;
  }
  row["shu"] = shu;
  // The remainder spreads the records over 730 days of 86,400,000 ms from the fixed start.
  EpochMs at = 1'735'689'600'000 + static_cast<EpochMs>(rng.next() % 63'072'000'000ULL);
  // Integer division drops seconds and milliseconds to fit the "minute" precision:
  // 1,735,689,659,999 becomes 1,735,689,600,000. About one row in twenty has no time of its own.
  row["occurred_at"] = rng.below(20) ? Json(formatIsoTimestamp(at / 60'000 * 60'000)) : Json(nullptr);
  row["occurred_precision"] = "minute";
  row["derivation"] = nullptr;
  row["tag_ids"] = Json::array();
  row["symbol_ids"] = Json::array();
  row["gua_ids"] = Json::array();
  row["created_at"] = formatIsoTimestamp(at);
  row["updated_at"] = formatIsoTimestamp(at);
  // About one row in fifty is marked deleted, one day after it was created.
  row["deleted_at"] = rng.below(50) ? Json(nullptr) : Json(formatIsoTimestamp(at + 86'400'000));
  return row;
}

// Newest first, as the stores hand records out.
const Json& workloadRows() {
  static const Json rows = [] {
    // The fixed seed gives the file written by --write-workload the same rows as the benchmarks
    // here.
    SplitMix rng{20261206};
    Json list = Json::array();
    for (std::size_t i = 0; i < kRecords; ++i) list.push_back(makeRow(rng, i));
    std::vector<Json> sorted(list.begin(), list.end());
    // Rows with equal times keep the order they were generated in, so the result does not depend
    // on the library's sorting method.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Json& a, const Json& b) {
      auto time = [](const Json& r) {
        // A row without its own time is placed by its creation time. Both are ISO texts of one
        // fixed layout, so comparing them as text compares the instants.
        return r["occurred_at"].is_string() ? r["occurred_at"].get<std::string>() : r["created_at"].get<std::string>();
      };
      return time(a) > time(b);
    });
    return Json(sorted);
  }();
  return rows;
}

// Converted once, in the order of workloadRows, and shared, so the benchmarks that use these
// records do not time the conversion.
const std::vector<Record>& workloadRecords() {
  static const std::vector<Record> records = [] {
    std::vector<Record> out;
    for (const auto& row : workloadRows()) out.push_back(recordFromJson(row));
    return out;
  }();
  return records;
}

void BM_ParseSource(benchmark::State& state) {
  const auto& records = workloadRecords();
  for (auto _ : state) {
    for (const auto& r : records) {
      // The view points into the stored record, so the source is not copied for the call; a record
      // without a source passes nullopt.
      auto reading = parseSource(r.source ? std::optional<std::string_view>(*r.source) : std::nullopt, r.shuInteger());
      benchmark::DoNotOptimize(reading);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
  state.counters["records"] = static_cast<double>(records.size());
}
BENCHMARK(BM_ParseSource)->Unit(benchmark::kMillisecond);

// The named operation as the interface calls it: JSON text in, JSON text out.
void BM_ParseSourceApi(benchmark::State& state) {
  // The argument texts are written before the loop, so the time covers one named call for each
  // record but not the building of its JSON.
  std::vector<std::string> args;
  for (const auto& row : workloadRows())
    args.push_back(toCompactJson(Json{{"source", row["source"]}, {"shu", row["shu"]}}));
  for (auto _ : state) {
    for (const auto& a : args) {
      std::string answer = callApiText("parseSource", a);
      benchmark::DoNotOptimize(answer);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * args.size()));
  state.counters["records"] = static_cast<double>(args.size());
}
BENCHMARK(BM_ParseSourceApi)->Unit(benchmark::kMillisecond);

// Past the first 120 units a longer source costs nothing more: a 1 MiB source
// reads as fast as one of 200 characters.
void BM_ParseSourceLength(benchmark::State& state) {
  std::string text = "香港开奖号码是 01.02.03.04.05.06.07 大乐透";
  // The filler follows the complete draw, so the three cases share the same opening text and
  // differ only in length: 0, 200 or 1,048,576 added characters.
  text.append(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    auto reading = parseSource(text, 3);
    benchmark::DoNotOptimize(reading);
  }
}
BENCHMARK(BM_ParseSourceLength)->Arg(0)->Arg(200)->Arg(1 << 20);

void BM_BuildNumberIndex(benchmark::State& state) {
  const auto& records = workloadRecords();
  // Declared outside the loop so that the size of the last index built can still be reported
  // afterwards.
  std::size_t entries = 0;
  for (auto _ : state) {
    auto index = buildNumberIndex(records);
    entries = index.size();
    benchmark::DoNotOptimize(index);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
  state.counters["records"] = static_cast<double>(records.size());
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_BuildNumberIndex)->Unit(benchmark::kMillisecond);

void BM_BuildNumberIndexApi(benchmark::State& state) {
  // All 20,000 rows go into one text that is passed whole on each iteration, unlike
  // BM_ParseSourceApi with its one call for each row.
  std::string args = toCompactJson(Json{{"records", workloadRows()}});
  for (auto _ : state) {
    std::string answer = callApiText("buildNumberIndex", args);
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * workloadRows().size()));
  state.counters["records"] = static_cast<double>(workloadRows().size());
}
BENCHMARK(BM_BuildNumberIndexApi)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kWrite = "--write-workload=";
  // The write option is looked for before the benchmark library sees the arguments, which would
  // otherwise report it as unrecognized and end with 2. When it is present, no benchmark runs.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // substr stops at the end of a shorter argument, so the comparison just fails for it.
    if (arg.substr(0, kWrite.size()) != kWrite) continue;
    std::ofstream out{std::string(arg.substr(kWrite.size()))};
    out << toCompactJson(workloadRows());
    // A path that cannot be opened leaves the stream failed, which gives exit code 1.
    return out ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the options it knows, so whatever is left here is a mistyped
  // one.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
