// JSON types shared by the core. Member order matters wherever a document is
// written back (store rows, export documents), so the core uses ordered_json.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace veydra::core {

using Json = nlohmann::ordered_json;

// Compact JSON text of `value`, as JSON.stringify writes it for the documents
// the core produces. Invalid UTF-8 inside texts is replaced by U+FFFD rather
// than failing, because texts can come from any stored file.
std::string toCompactJson(const Json& value);

// Parses `text` exactly as JSON.parse takes it (core/common/json_text.h):
// answers the value, or nullopt with `*error` set to the message that names
// line and column. Never throws. A leading byte order mark, or anything but
// white space after the value, does not parse; a lone surrogate escape and a
// number beyond double range do.
//
//   parseJson("[1]")->at(0) == 1;  parseJson("\xEF\xBB\xBF[1]") == std::nullopt
//
// Values nested deeper than `maxDepth` are refused before parsing: copying or
// writing a value recurses, and a hand-edited file must not overflow the stack
// (natively or in WebAssembly). Callers that walk deep values iteratively pass
// kUnlimitedJsonDepth.
inline constexpr std::size_t kDefaultMaxJsonDepth = 512;
inline constexpr std::size_t kUnlimitedJsonDepth = 0;
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr,
                              std::size_t maxDepth = kDefaultMaxJsonDepth);

// The deepest nesting of arrays and objects in a JSON text (strings skipped).
std::size_t jsonNestingDepth(std::string_view text);

// How the core writes an optional member: the value, or null for none.
template <class T>
Json valueOrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// The member `key` of `object` when it is a text; nullopt when it is missing
// or of another kind, or `object` is no object.
std::optional<std::string> textMember(const Json& object, const char* key);

}  // namespace veydra::core
