// The rows of a store file read straight into Records, for the programs that
// only list and search them (the CLI): one simdjson parse, which checks the
// text as it goes and picks the processor's fast kernel at run time (its
// on-demand front end would be built for the portable one here), then one walk
// over the rows, with no tree of the whole document. The text is judged as
// readStoreFile judges it and every row becomes what recordFromJson makes of
// it; a text simdjson cannot give exactly (a repeated key, a lone surrogate
// escape, a number beyond double range, -0) is read through the tree instead.
//
//   StoreRecords read = readStoreRecords(text, "桌面数据文件");
//   read.reading.state == FileState::kGood; read.records[0].id == "rec.…"   (file order)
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

// `text` as the file reader answers it: its spare capacity spares simdjson a copy.
StoreRecords readStoreRecords(const std::string& text, std::string_view label);

}  // namespace veydra::storage
