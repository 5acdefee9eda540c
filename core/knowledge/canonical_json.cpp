/*
 * Writes a parsed JSON value as one fixed text, so that equal values can be compared or hashed as
 * bytes. canonicalJson walks the value with a stack of open containers and sends strings through
 * appendString and numbers through javascriptNumberText; the first error text ends the walk and
 * drops the partial output. canonicalJsonOfText starts from JSON text instead: it shelters lone
 * surrogate escapes, parses, restores them in place and hands the result to the same walk. Inside
 * the program a lone surrogate is three bytes beginning with ED, and only the writer turns it back
 * into an escape.
 */
#include "core/knowledge/canonical_json.h"
#include "core/common/utf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

namespace veydra::core::knowledge {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendUnit(std::string& out, unsigned unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// Lone surrogates arrive as their three-byte encoding (ED A0..BF xx); every
// other byte sequence is valid UTF-8 and written as it stands.
void appendString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (c < 0x20) {
      appendUnit(out, c);
    } else if (c == 0xED && i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0) {
      unsigned unit = 0xD000 | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                      (static_cast<unsigned char>(text[i + 2]) & 0x3F);
      appendUnit(out, unit);
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// UTF-16 units to UTF-8, pairs joined, lone surrogates kept as ED-encodings.
std::string fromUnits(const Json& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    unsigned u = units[i].get<unsigned>() & 0xFFFF;
    // A high unit is joined only with a low unit right after it: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = U+1F600. Otherwise it is written alone and the next unit is looked at
    // afresh.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size()) {
      unsigned next = units[i + 1].get<unsigned>() & 0xFFFF;
      if (next >= 0xDC00 && next < 0xE000) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    appendUtf8(out, u);
  }
  return out;
}

const char* kindName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::binary: return "binary";
    case Json::value_t::discarded: return "discarded";
    default: return "unknown";
  }
}

// One container still being written. Arrays leave `members` empty and are read through `node`;
// objects are read through `members`, whose pointers refer to the value being written or to
// `foreignKeys`, so both must stay unchanged during the walk.
struct Frame {
  const Json* node;
  std::vector<std::pair<const std::string*, const Json*>> members;  // objects, sorted
  std::size_t next = 0;
};

}  // namespace

std::string javascriptNumberText(double value) {
  // Also catches -0, which the integer branch below would print as "-0".
  if (value == 0) return "0";
  // Below 2^53 the plain integer print is already right. Above it, %.0f would give the exact
  // digits, whereas JavaScript pads the shortest ones with zeros: 2^60 is 1152921504606847000, not
  // 1152921504606846976.
  if (std::abs(value) < 9007199254740992.0 && value == std::trunc(value)) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  // The shortest digit string that reads back as the same double.
  char buf[40];
  // 17 significant digits are enough to identify any double, so the loop ends with a text that
  // reads back exactly.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  std::string sci(buf);
  bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  auto e = sci.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The value is 0.digits times 10^n. 12.5 prints as 1.25e+01, so digits is "125", n is 2 and k is
  // 3.
  int n = std::atoi(sci.c_str() + e + 1) + 1;  // position of the decimal point
  int k = static_cast<int>(digits.size());
  std::string out = negative ? "-" : "";
  // The bounds 21 and -6 are those of JavaScript's number formatting. 1e20 has n = 21 and is
  // padded with zeros, while 1e21 has n = 22 and becomes 1e+21.
  if (k <= n && n <= 21) {
    out += digits + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, n) + "." + digits.substr(n);
  } else if (-6 < n && n <= 0) {
    // 0.000001 has n = -5 and gets five zeros after the point; 1e-7 has n = -6 and falls through
    // to the exponent form.
    out += "0." + std::string(-n, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += (n - 1 < 0 ? "e-" : "e+") + std::to_string(std::abs(n - 1));
  }
  return out;
}

Result<std::string> canonicalJson(const Json& value, bool foreignMarkers) {
  const std::string foreignKey(kCanonicalForeignKey);
  std::string out;
  // An explicit stack in place of recursion, so that nesting depth uses heap and not the call
  // stack.
  std::vector<Frame> stack;
  std::deque<std::string> foreignKeys;  // keys read from markers; stable while their frames live

  // Writes a scalar, or opens a frame for a container; answers an error text.
  auto visit = [&](const Json& v) -> std::string {
    switch (v.type()) {
      case Json::value_t::null: out += "null"; return {};
      case Json::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return {};
      case Json::value_t::string: appendString(out, v.get_ref<const std::string&>()); return {};
      case Json::value_t::number_integer:
        // Going through double rounds as JavaScript does: 9007199254740993 is written as
        // 9007199254740992. It also makes the integer 1 and the float 1.0 give the same text.
        out += javascriptNumberText(static_cast<double>(v.get<std::int64_t>()));
        return {};
      case Json::value_t::number_unsigned:
        out += javascriptNumberText(static_cast<double>(v.get<std::uint64_t>()));
        return {};
      case Json::value_t::number_float: {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::string(kCanonicalNotFinite);
        out += javascriptNumberText(d);
        return {};
      }
      case Json::value_t::array:
        out += '[';
        stack.push_back({&v, {}, 0});
        return {};
      case Json::value_t::object: {
        // Without `foreignMarkers` an object holding this key is written like any other object.
        // With it, a marker of unknown kind or without its expected array ends in the unsupported
        // error below.
        if (foreignMarkers && v.contains(foreignKey)) {
          const Json& kind = v[foreignKey];
          std::string name = kind.is_string() ? kind.get<std::string>() : "unknown";
          if (name == "nonfinite") return std::string(kCanonicalNotFinite);
          if (name == "string" && v.contains("units") && v["units"].is_array()) {
            appendString(out, fromUnits(v["units"]));
            return {};
          }
          if (name == "object" && v.contains("members") && v["members"].is_array()) {
            // The frame's node is the marker itself, but its members come from the marker's list,
            // so the loop below must take the size from `members`.
            Frame frame{&v, {}, 0};
            for (const Json& member : v["members"]) {
              if (!member.is_array() || member.size() != 2) return std::string(kCanonicalUnsupportedPrefix) + name;
              const Json& key = member[0];
              // Growing a deque at its end leaves the earlier strings in place, so the key
              // pointers already stored in frames stay valid.
              if (key.is_string()) foreignKeys.push_back(key.get<std::string>());
              else if (key.is_object() && key.contains("units") && key["units"].is_array())
                foreignKeys.push_back(fromUnits(key["units"]));
              else return std::string(kCanonicalUnsupportedPrefix) + name;
              frame.members.emplace_back(&foreignKeys.back(), &member[1]);
            }
            std::sort(frame.members.begin(), frame.members.end(),
                      [](const auto& a, const auto& b) { return *a.first < *b.first; });
            out += '{';
            stack.push_back(std::move(frame));
            return {};
          }
          return std::string(kCanonicalUnsupportedPrefix) + name;
        }
        Frame frame{&v, {}, 0};
        frame.members.reserve(v.size());
        for (auto it = v.begin(); it != v.end(); ++it) frame.members.emplace_back(&it.key(), &it.value());
        // UTF-8 byte order is code point order, and a prefix sorts first.
        std::sort(frame.members.begin(), frame.members.end(),
                  [](const auto& a, const auto& b) { return *a.first < *b.first; });
        out += '{';
        stack.push_back(std::move(frame));
        return {};
      }
      default: return std::string(kCanonicalUnsupportedPrefix) + kindName(v);
    }
  };

  // A scalar root is complete after this call: no frame is pushed and the loop does not run.
  if (auto error = visit(value); !error.empty()) return Result<std::string>::failure(error);
  while (!stack.empty()) {
    Frame& top = stack.back();
    bool isObject = top.node->is_object();
    std::size_t size = isObject ? top.members.size() : top.node->size();
    if (top.next == size) {
      out += isObject ? '}' : ']';
      stack.pop_back();
      continue;
    }
    if (top.next > 0) out += ',';
    // Advanced before the child is visited, since pushing the child's frame may move the stack's
    // storage.
    std::size_t index = top.next++;
    const Json* child;
    if (isObject) {
      appendString(out, *top.members[index].first);
      out += ':';
      child = top.members[index].second;
    } else {
      child = &(*top.node)[index];
    }
    // `top` may dangle once visit pushes a frame; nothing uses it after this.
    if (auto error = visit(*child); !error.empty()) return Result<std::string>::failure(error);
  }
  return Result<std::string>::success(std::move(out));
}

namespace {

// The parser refuses \u escapes of lone surrogates, which JSON text may hold.
// Before parsing, each one becomes U+E000 followed by its four hex digits, and
// every U+E000 already in a string is doubled; after parsing, strings and keys
// are decoded back, a lone surrogate into its three-byte form.
constexpr std::string_view kShelter = "\xEE\x80\x80";  // U+E000

int hexUnit(std::string_view text, std::size_t at) {
  // -1 stands for too few characters or a non-hex digit. It lies outside every range the callers
  // test, so a malformed escape is never taken for a surrogate.
  if (at + 4 > text.size()) return -1;
  int unit = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

// Answers whether anything was sheltered.
bool shelterLoneSurrogates(std::string_view text, std::string& out) {
  // Only string contents are rewritten; everything between strings is copied for the parser to
  // judge.
  bool sheltered = false, inString = false;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!inString) {
      inString = c == '"';
      out += c;
      continue;
    }
    if (c == '"') {
      inString = false;
      out += c;
    } else if (text.substr(i, 3) == kShelter) {
      // Doubling keeps a real U+E000 followed by text such as "d800" from being decoded as a
      // sheltered surrogate.
      out.append(kShelter).append(kShelter);
      sheltered = true;
      i += 2;
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'u') {
      int unit = hexUnit(text, i + 2);
      bool high = unit >= 0xD800 && unit < 0xDC00, low = unit >= 0xDC00 && unit < 0xE000;
      // Looks for a second escape directly after a high surrogate. The length test comes first
      // because substr throws when its start lies past the end.
      int next = high && i + 8 <= text.size() && text.substr(i + 6, 2) == "\\u" ? hexUnit(text, i + 8) : -1;
      if (high && next >= 0xDC00 && next < 0xE000) {
        // A proper pair is copied whole, all 12 characters, since the parser can join it itself.
        out.append(text.substr(i, 12));
        i += 11;
      } else if (high || low) {
        out.append(kShelter).append(text.substr(i + 2, 4));
        sheltered = true;
        // Five, because the loop adds the sixth; the other skips here count the same way.
        i += 5;
      } else if (unit == 0xE000) {
        // The escaped spelling of U+E000 parses to the same character as the raw one, so it must
        // be doubled too.
        out.append(kShelter).append(kShelter);
        sheltered = true;
        i += 5;
      } else {
        out.append(text.substr(i, 2));
        i += 1;
      }
    } else if (c == '\\' && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      i += 1;
    } else {
      out += c;
    }
  }
  return sheltered;
}

std::string unshelter(std::string_view text) {
  if (text.find(kShelter) == std::string_view::npos) return std::string(text);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) != kShelter) {
      out += text[i];
      continue;
    }
    // Tested before the hex digits and read from left to right, so a doubled U+E000 followed by a
    // sheltered unit splits correctly.
    if (text.substr(i + 3, 3) == kShelter) {
      out.append(kShelter);
      i += 5;
      continue;
    }
    int found = hexUnit(text, i + 3);
    if (found < 0) {
      out += text[i];
      continue;
    }
    unsigned unit = static_cast<unsigned>(found);
    // Builds the three bytes appendString recognises: D800 becomes ED A0 80.
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
    i += 6;
  }
  return out;
}

// Without recursion: the value may be nested to any depth.
void unshelterAll(Json& root) {
  std::vector<Json*> pending{&root};
  while (!pending.empty()) {
    Json* node = pending.back();
    pending.pop_back();
    if (node->is_string()) {
      *node = unshelter(node->get_ref<const std::string&>());
    } else if (node->is_array()) {
      for (Json& e : *node) pending.push_back(&e);
    } else if (node->is_object()) {
      // Keys cannot be changed in place, so an object is rebuilt, but only when some key contains
      // the shelter character.
      bool keys = false;
      for (auto it = node->begin(); it != node->end() && !keys; ++it)
        keys = it.key().find(kShelter) != std::string::npos;
      if (keys) {
        Json rebuilt = Json::object();
        for (auto it = node->begin(); it != node->end(); ++it) rebuilt[unshelter(it.key())] = std::move(it.value());
        *node = std::move(rebuilt);
      }
      // Queued only after the rebuild; pointers taken earlier would refer to values already moved
      // away.
      for (auto it = node->begin(); it != node->end(); ++it) pending.push_back(&it.value());
    }
  }
}

}  // namespace

Result<std::string> canonicalJsonOfText(std::string_view text) {
  std::string error, sheltered;
  // When nothing was sheltered the text holds no U+E000 in its strings, so the original is parsed
  // and the decoding pass can be skipped.
  bool changed = shelterLoneSurrogates(text, sheltered);
  // nlohmann's parser keeps its nesting on the heap, so deep input is safe here.
  auto value = parseJson(changed ? std::string_view(sheltered) : text, &error, kUnlimitedJsonDepth);
  if (!value) return Result<std::string>::failure(error);
  if (changed) unshelterAll(*value);
  // Markers are off here: in JSON text the marker key is an ordinary key.
  return canonicalJson(*value);
}

}  // namespace veydra::core::knowledge
