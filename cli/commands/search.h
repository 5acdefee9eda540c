// What `veydra-cli search` and `veydra-cli list` share: the live records of the
// desktop data folder, read the way the program reads them at start-up
// (store.json, or its backup when store.json cannot be used), and the filter
// options of both commands.
//
//   LiveRecords live;
//   if (!readLiveRecords(dataDir, live, io)) return kExitFailed;   // message printed
//   live.index.view(request)                                        // newest first
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/command.h"
#include "core/search/record_index.h"

namespace veydra::cli {

struct LiveRecords {
  core::search::RecordIndex index;
  std::string file;  // which file was read: "store.json", "store.json.bak" or "" (none yet)
};

// Reads the data folder `dataDir` (the app data folder when nullopt). A folder
// without a store is an empty journal. Prints "veydra-cli: {message}" and
// answers false when neither file can be used.
bool readLiveRecords(const std::optional<std::string>& dataDir, LiveRecords& live, Io& io);

// --type and --role: the key or `all`; a type may also be named by a label or
// alias ("澳门"). Answers false with `*problem` set for an unknown value.
bool takeFilters(Args& args, core::search::ViewRequest& request, std::string* problem);

// The options both commands take: --data-dir DIR, --json, --type, --role.
struct ViewOptions {
  std::optional<std::string> dataDir;
  bool json = false;
  core::search::ViewRequest request;
};

// Takes the shared options and refuses unknown ones. Answers nullopt when the
// options are usable, else prints the usage message and answers its exit status.
std::optional<int> takeViewOptions(Args& args, const Command& self, Io& io, ViewOptions& options);

// Appends "  05  rec.…  {draw}  {date}  {content on one line}\n" for the row
// at position `i` to `out`; the commands print what they gather in one write.
void appendRecordLine(const core::search::RecordIndex& index, std::size_t i, std::string& out);

// What a command prints, gathered in one buffer and written in large pieces:
// no stream operation per row, and the same memory reused piece after piece.
//
//   Printout print(io);
//   appendRecordLine(index, i, print.text); print.rowDone();   // per row
//   print.finish();                                             // the rest
class Printout {
 public:
  explicit Printout(Io& io);
  std::string text;
  // Writes what is gathered once it is a piece worth writing.
  void rowDone() {
    if (text.size() >= kPiece) finish();
  }
  // Writes what is gathered.
  void finish();

 private:
  static constexpr std::size_t kPiece = 256 * 1024;
  Io& io_;
};

// Appends `text` as a JSON text, as toCompactJson writes it.
void appendJsonText(std::string_view text, std::string& out);

}  // namespace veydra::cli
