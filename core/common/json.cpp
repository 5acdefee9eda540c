/*
 * Writes JSON values as compact text and gives the core its lenient helpers for reading.
 * toCompactJson walks a value recursively through writeValue, which appends to one shared string;
 * texts and keys go through writeText, and floats go to the library's own dump. writeText also
 * falls back to that dump when a text holds invalid UTF-8, so both paths must agree byte for byte.
 * Parsing is handed on to readJsonText.
 */
#include "core/common/json.h"

#include "core/common/json_text.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace veydra::core {

namespace {

// Indent -1 gives one line without spaces, `false` leaves non-ASCII characters unescaped, and the
// `replace` handler writes U+FFFD where the default one would throw.
std::string nlohmannDump(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

// Length of the valid UTF-8 sequence at `p` (overlong forms and surrogates
// refused, as the library's own check does), or 0.
std::size_t validSequence(const unsigned char* p, const unsigned char* end) {
  // The bounds test comes first, so a sequence cut off at the end counts as invalid and is not
  // read past. The narrower ranges below apply to the second byte after E0, ED, F0 and F4.
  auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  unsigned c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  // ASCII ends here too, so the caller has to step over bytes below 0x80 itself.
  return 0;
}

// The library escapes a text one byte at a time; long Chinese texts made that
// the slowest part of every answer. Runs that need no escape are copied whole;
// a text with invalid UTF-8 is left to the library, which replaces it.
void writeText(std::string& out, const std::string& text) {
  // Remembered so that the fallback can drop what this call has written, opening quote included,
  // without touching earlier output.
  const std::size_t start = out.size();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  out += '"';
  while (p < end) {
    const auto* run = p;
    while (p < end && *p >= 0x20 && *p != '"' && *p != '\\') {
      if (*p < 0x80) {
        ++p;
        continue;
      }
      std::size_t n = validSequence(p, end);
      if (n == 0) {
        out.resize(start);
        // The dump brings its own quotes and covers the whole text, hence the return without a
        // closing quote.
        out += nlohmannDump(Json(text));
        return;
      }
      p += n;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
    // The run may have reached the end of the text, where there is no byte left to escape.
    if (p == end) break;
    unsigned char c = *p++;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
      }
    }
  }
  out += '"';
}

// Recurses once per nesting level and sets no limit itself; the depth has to be bounded where the
// value is made, as parseJson does by default.
void writeValue(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case Json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); break;
    // Kept apart from the signed case because values above the int64 range, such as
    // 18446744073709551615, would come out wrong through it.
    case Json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); break;
    case Json::value_t::string: writeText(out, value.get_ref<const std::string&>()); break;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value.get_ref<const Json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        writeValue(out, item);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      // ordered_json iterates members in insertion order, so the text keeps the order of the
      // document.
      for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        writeText(out, key);
        out += ':';
        writeValue(out, item);
      }
      out += '}';
      break;
    }
    default: out += nlohmannDump(value);  // floats (the library's shortest form), binary
  }
}

}  // namespace

std::string toCompactJson(const Json& value) {
  std::string out;
  writeValue(out, value);
  return out;
}

std::optional<std::string> textMember(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Counts brackets without checking that they pair up: [{"a":"]"}] gives 2, as the bracket inside
// the text is skipped.
std::size_t jsonNestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the text.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The guard keeps the unsigned depth from wrapping round at a stray closing bracket.
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// `*error` is written on failure alone; after a success it keeps what it held before.
std::optional<Json> parseJson(std::string_view text, std::string* error, std::size_t maxDepth) {
  return readJsonText(text, error, maxDepth);
}

}  // namespace veydra::core
