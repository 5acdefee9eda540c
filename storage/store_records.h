// The rows of a store file read straight into Records, for the programs that
// only list and search them (the CLI): one on-demand simdjson pass that builds
// each row as it goes, with no tree of the whole document and no copy of its
// values. The text is judged as readStoreFile judges it and every row becomes
// what recordFromJson makes of it; a text the pass cannot give exactly (a
// repeated key, a lone surrogate escape, a number beyond double range, -0,
// deep nesting) or does not take is read through the tree instead.
//
//   StoreRecords read = readStoreRecords(text, "桌面数据文件");
//   read.reading.state == FileState::kGood; read.records[0].id == "rec.…"   (file order)
//
//   readStoreRecords(text, label, RowFields::kListed)   // the same rows with only the listed fields
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/records/record.h"
#include "core/records/store_load.h"

namespace veydra::storage {

struct StoreRecords {
  core::records::FileReading reading;
  std::vector<core::records::Record> records;  // with kGood: every row, tombstones too, in file order
};

// Which fields of each row are built. The others are still read and checked
// but left empty: kListed keeps what a list, a search and their order read
// (id, content, source, shu, occurred_at, occurred_precision, created_at,
// deleted_at), without the lists, derivation, updated_at and unknown keys.
enum class RowFields { kAll, kListed };

// `text` as the file reader answers it: its spare capacity spares simdjson a copy.
StoreRecords readStoreRecords(const std::string& text, std::string_view label, RowFields fields = RowFields::kAll);

}  // namespace veydra::storage
