// libFuzzer target for what the program reads from outside: a store file's
// bytes (the same reading serves the doctor and the import validator). The
// grammar check and the value builder must agree on every text, and neither
// may crash, whatever the nesting; the CLI's reading of the rows straight into
// Records must judge every text and read every row as the tree reading does,
// with all fields and with the listed ones.
//
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DVEYDRA_BUILD_FUZZERS=ON
//   cmake --build build-fuzz --target veydra_store_text_fuzz
//   build-fuzz/storage/veydra_store_text_fuzz -max_total_time=60 storage/fuzz/corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/common/json_text.h"
#include "core/records/record.h"
#include "core/records/store_load.h"
#include "storage/store_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string problem = veydra::core::jsonTextProblem(text);
  std::string error;
  auto value = veydra::core::readJsonText(text, &error, 0);
  if (problem.empty() != value.has_value()) std::abort();
  if (!value && error != problem) std::abort();
  auto reading = veydra::core::records::readStoreFile(text, "桌面数据文件");
  if (reading.state == veydra::core::records::FileState::kGood && !problem.empty()) std::abort();

  using veydra::storage::RowFields;
  for (RowFields fields : {RowFields::kAll, RowFields::kListed}) {
    auto rows = veydra::storage::readStoreRecords(std::string(text), "桌面数据文件", fields);
    if (rows.reading.state != reading.state || rows.reading.message != reading.message) std::abort();
    if (reading.state != veydra::core::records::FileState::kGood) continue;
    const veydra::core::Json& tree = (*value)["records"];
    if (tree.size() != rows.records.size()) std::abort();
    for (std::size_t i = 0; i < rows.records.size(); ++i) {
      veydra::core::records::Record want = veydra::core::records::recordFromJson(tree[i]);
      const veydra::core::records::Record& got = rows.records[i];
      if (fields == RowFields::kAll) {
        if (veydra::core::records::recordToJson(got) != veydra::core::records::recordToJson(want)) std::abort();
      } else if (got.id != want.id || got.content != want.content || got.source != want.source || got.shu != want.shu ||
                 got.occurredAt != want.occurredAt || got.occurredPrecision != want.occurredPrecision ||
                 got.createdAt != want.createdAt || got.deletedAt != want.deletedAt) {
        std::abort();
      }
    }
  }
  return 0;
}
