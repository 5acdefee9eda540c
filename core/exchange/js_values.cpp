/*
 * Mimics JavaScript's conversions of a parsed value to text and of text to a number, and its order
 * of object members. Text conversion appends recursively into one string, so nested arrays flatten
 * into a single comma-separated list. Number conversion tries prefixed integers first, then checks
 * the decimal grammar by hand and leaves only the value to strtod, which alone would also accept
 * `nan` or stop quietly at trailing text.
 */
#include "core/exchange/js_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/common/utf.h"
#include "core/knowledge/canonical_json.h"

namespace veydra::core::exchange {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void appendJsString(const Json& value, std::string& out) {
  switch (value.type()) {
    case Json::value_t::null: out += "null"; break;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case Json::value_t::string: out += value.get_ref<const std::string&>(); break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: out += knowledge::javascriptNumberText(value.get<double>()); break;
    case Json::value_t::array: {
      // Array.prototype.join: null elements are empty, nested arrays join too.
      bool first = true;
      for (const Json& element : value) {
        if (!first) out += ',';
        first = false;
        if (!element.is_null()) appendJsString(element, out);
      }
      break;
    }
    default: out += "[object Object]"; break;
  }
}

// At most ten digits keep the sum far below the 64-bit limit, so the range test after the loop can
// be relied on. `0` and `10` are indices; `01`, `-1` and `4294967295` are not.
std::optional<std::uint32_t> arrayIndex(std::string_view key) {
  if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n >= 4294967295ULL) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

// The value 99 exceeds each radix passed in, so a character that is no digit fails the same test
// as an 8 in octal. In base 16, `1F` gives 1 * 16 + 15 = 31.
double radixInteger(std::string_view digits, int radix) {
  if (digits.empty()) return kNaN;
  double n = 0;
  for (char c : digits) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'z' ? c - 'a' + 10
            : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                                   : 99;
    if (d >= radix) return kNaN;
    n = n * radix + d;
  }
  return n;
}

}  // namespace

std::string jsString(const Json& value) {
  std::string out;
  appendJsString(value, out);
  return out;
}

double jsNumberOfText(std::string_view raw) {
  std::string text = trimJs(raw);
  if (text.empty()) return 0;
  std::string_view s = text;
  // A signed text such as `-0x10` skips this branch, and the decimal scan then stops at the x,
  // giving NaN.
  if (s.size() > 2 && s[0] == '0') {
    char p = static_cast<char>(s[1] | 0x20);
    if (p == 'x') return radixInteger(s.substr(2), 16);
    if (p == 'o') return radixInteger(s.substr(2), 8);
    if (p == 'b') return radixInteger(s.substr(2), 2);
  }
  std::size_t i = 0;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  if (s.substr(i) == "Infinity") return negative ? -INFINITY : INFINITY;
  // StrDecimalLiteral: digits, an optional fraction, an optional exponent.
  std::size_t start = i, digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  // `5.` and `.5` pass with one digit each; a lone `.` or sign does not.
  if (digits == 0) return kNaN;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    std::size_t expDigits = 0;
    while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e, ++expDigits;
    if (expDigits == 0) return kNaN;
    i = e;
  }
  if (i != s.size()) return kNaN;
  std::string number(s.substr(start));
  double v = std::strtod(number.c_str(), nullptr);
  return negative ? -v : v;
}

// For names written as b, 10, 2 the result visits 2, 10, b, since indices compare as numbers. The
// iterators point into `object`, which must outlive them unchanged.
std::vector<Json::const_iterator> memberOrder(const Json& object) {
  std::vector<Json::const_iterator> indices, others;
  for (auto it = object.begin(); it != object.end(); ++it) (arrayIndex(it.key()) ? indices : others).push_back(it);
  std::stable_sort(indices.begin(), indices.end(),
                   [](const auto& a, const auto& b) { return *arrayIndex(a.key()) < *arrayIndex(b.key()); });
  indices.insert(indices.end(), others.begin(), others.end());
  return indices;
}

}  // namespace veydra::core::exchange
