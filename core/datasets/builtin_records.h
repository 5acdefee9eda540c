// The built-in records a build ships: 1189 short observations, three to five
// for every source label, compiled in from assets/datasets/builtin-records.json
// (written by assets/datasets/generate.mjs). The asset holds what varies from
// row to row (id, source label, number, text); the times and the empty fields
// follow from a row's place in the list.
//
//   builtinRecords().rows.size() == 1189; builtinRecords().tag == "1189-2026-12-06T100000000Z"
//   builtinRecords().rows[0].content == "走到山脚，第1位与第2位两处共2只喜鹊，随后飞走1只。1×2-1=1号。"
//   installedBuiltinRows()[0]["source"] == "澳术平码 01"
//   builtinOccurredAt(1189) == "2026-12-05T02:30:00.000Z"
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.h"
#include "core/records/record.h"

namespace veydra::core::datasets {

inline constexpr std::string_view kBuiltinIdPrefix = "stress.builtin.";
inline constexpr std::string_view kBuiltinRecordsFormat = "veydra-builtin-records";

struct BuiltinRow {
  std::string id;
  std::optional<std::string> sourceId;
  int shu = 0;
  std::string content;
};

struct BuiltinRecordSet {
  // Row count, a hyphen and a compact UTC time stamp; changed whenever the
  // rows change, so that a new set is installed once more.
  std::string tag;
  std::vector<BuiltinRow> rows;
};

// The asset's text as shipped (generated at build time).
std::string_view builtinRecordsText();

// Reads an asset text: the set, or nullopt with `*error` naming what is wrong.
// Checks the envelope and that every row has a text id and content, an integer
// number and a text or absent source id.
std::optional<BuiltinRecordSet> readBuiltinRecordSet(std::string_view text, std::string* error = nullptr);

// The shipped set, read once. Throws std::runtime_error when the compiled-in
// asset does not read (a build fault that the tests catch).
const BuiltinRecordSet& builtinRecords();

// The times of row k, counting from 1: it happened at 2026-11-10T08:30Z plus
// 30·(k−1) minutes and was written at 2026-12-05T02:00Z plus (k−1) minutes.
std::string builtinOccurredAt(std::size_t k);
std::string builtinCreatedAt(std::size_t k);

// Row k as a record is installed: `source` is the text of its label (none when
// the row names no label or one the table lacks), `source_id` stays after it,
// day precision, no derivation, tags, symbols or trigrams, live.
records::Record installedBuiltinRecord(const BuiltinRow& row, std::size_t k);

// Every shipped row as installed, in order, as stored rows.
Json installedBuiltinRows();

}  // namespace veydra::core::datasets
