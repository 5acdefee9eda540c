#include "core/common/json.h"

#include <algorithm>
#include <string>

namespace veydra::core {

std::string toCompactJson(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::size_t jsonNestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::optional<Json> parseJson(std::string_view text, std::string* error, std::size_t maxDepth) {
  if (maxDepth != kUnlimitedJsonDepth && jsonNestingDepth(text) > maxDepth) {
    if (error) *error = "values nested deeper than " + std::to_string(maxDepth) + " levels";
    return std::nullopt;
  }
  // nlohmann skips a leading byte order mark; JSON.parse refuses it, and a
  // store file saved with one must fail here as it fails in the interface.
  if (text.starts_with("\xEF\xBB\xBF")) {
    if (error) *error = "a byte order mark before the JSON text";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // Not only parse errors: a number beyond double range is out_of_range.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace veydra::core
