// The JSON check of saves, fast for the texts that pass: simdjson takes them
// first; a text it refuses (also one JSON.parse takes, such as a lone
// surrogate escape or 1e400) is judged by the core's reading, whose verdict
// and message are the only ones answered.
//
//   JsonCheck check;
//   check.problem(R"({"a":1})") == ""
//   check.problem("{") == "parse error at line 1, column 2: ..."
//
// Keeps its parser's buffers between calls (a save of megabytes would pay
// again for their pages), up to kKeptBytes of text; larger texts go to the
// core's reading, which needs no buffers at all. One thread at a time.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace veydra::storage {

class JsonCheck {
 public:
  static constexpr size_t kKeptBytes = size_t{48} << 20;

  // Empty when JSON.parse takes `text`, else the message naming line and
  // column. `readablePast` bytes after the text may be read (not changed).
  std::string problem(std::string_view text, size_t readablePast = 0);
  // Whether simdjson alone took `text` (for tests of the two paths).
  bool takenFast(std::string_view text, size_t readablePast = 0);

 private:
  simdjson::dom::parser parser_;
};

}  // namespace veydra::storage
