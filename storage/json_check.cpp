/*
 * A false from takenFast() means undecided, not invalid: problem() then has the core's reading
 * judge the same text.
 */
#include "storage/json_check.h"

#include "core/common/json_text.h"

namespace veydra::storage {

bool JsonCheck::takenFast(std::string_view text, size_t readablePast) {
  // simdjson steps over a byte order mark; JSON.parse refuses one.
  if (text.size() > JsonCheck::kKeptBytes || text.starts_with("\xEF\xBB\xBF")) return false;
  // Buffers only grow here; a failed allocation just sends the text to the core's reading.
  if (parser_.capacity() < text.size() && parser_.allocate(text.size()) != simdjson::SUCCESS) return false;
  simdjson::dom::element root;
  // simdjson reads past the end, so with too little room (the default 0) it parses a padded copy.
  return parser_.parse(text.data(), text.size(), readablePast < simdjson::SIMDJSON_PADDING).get(root) ==
         simdjson::SUCCESS;
}

std::string JsonCheck::problem(std::string_view text, size_t readablePast) {
  if (takenFast(text, readablePast)) return {};
  return core::jsonTextProblem(text);
}

}  // namespace veydra::storage
