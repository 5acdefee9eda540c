#include "core/common/json.h"

namespace veydra::core {

std::string toCompactJson(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::optional<Json> parseJson(std::string_view text, std::string* error) {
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
