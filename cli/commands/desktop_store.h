// The store of a desktop data folder, read the way the program reads it at
// start-up: store.json, or its backup when store.json cannot be used; a file
// of a newer program stops the reading, as it stops the program.
//
//   DesktopStore store;
//   if (!readDesktopStore(dataDir, store, io)) return kExitFailed;   // message printed
//   store.file == "store.json"; store.document.records.size()
//
//   DesktopRecords rows;                                             // the rows only, without a tree
//   if (!readDesktopRecords(dataDir, rows, io)) return kExitFailed;
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "core/records/record.h"
#include "core/records/store_document.h"

namespace veydra::cli {

struct DesktopStore {
  core::records::StoreDocument document;
  std::string file;  // which file was read: "store.json", "store.json.bak" or "" (none yet)
};

// Reads the data folder `dataDir` (the app data folder when nullopt). A folder
// without a store is an empty journal. Prints "veydra-cli: {message}" and
// answers false when neither file can be used.
bool readDesktopStore(const std::optional<std::string>& dataDir, DesktopStore& store, Io& io);

struct DesktopRecords {
  // Every row, tombstones too, in file order, with the fields a list and a
  // search read (storage::RowFields::kListed); the others are left empty.
  std::vector<core::records::Record> records;
  std::string file;
};

// The same choice of file, reading only its rows (for the commands that list and search).
bool readDesktopRecords(const std::optional<std::string>& dataDir, DesktopRecords& records, Io& io);

}  // namespace veydra::cli
