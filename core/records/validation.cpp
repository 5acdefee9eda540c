/*
 * Judges a record's content and number before it is saved. Content is measured by one trimmed code
 * point count, which both the counter and the check use. Numbers have two readings: validateShu
 * takes JSON numbers only and says what is wrong, while parseShu also accepts decimal texts and
 * answers just a value or nullopt.
 */
#include "core/records/validation.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/common/utf.h"

namespace veydra::core::records {
namespace {

// Takes an optional sign, digits, and optionally a point with more digits: "+7" and "7.0" match;
// "7.", ".5" and "1e2" do not. It stands in front of strtod, which would also accept exponents,
// hexadecimal and "inf".
bool matchesDecimal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == digits) return false;
  if (i == s.size()) return true;
  if (s[i] != '.') return false;
  std::size_t frac = ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i > frac && i == s.size();
}

std::optional<int> wholeInRange(double v) {
  // The range test must precede the cast, since converting a double that does not fit an int is
  // undefined.
  if (!std::isfinite(v) || v != std::floor(v) || v < 0 || v > 100) return std::nullopt;
  return static_cast<int>(v);  // -0 becomes 0
}

}  // namespace

ContentLength contentLength(std::string_view content) { return {codePointCount(trimJs(content))}; }

ContentCheck validateContent(std::string_view content) {
  ContentLength length = contentLength(content);
  if (length.count == 0) return ContentCheck::kEmpty;
  if (length.count > length.max) return ContentCheck::kTooLong;
  return ContentCheck::kOk;
}

ShuCheck validateShu(const Json& value) {
  // Signed and unsigned values are read by their own type, so a huge unsigned number is not
  // mistaken for a negative one.
  if (value.is_number_integer()) {
    auto v = value.is_number_unsigned() ? static_cast<double>(value.get<std::uint64_t>())
                                        : static_cast<double>(value.get<std::int64_t>());
    return v < 0 || v > 100 ? ShuCheck::kOutOfRange : ShuCheck::kOk;
  }
  if (!value.is_number_float()) return ShuCheck::kNotInteger;
  double v = value.get<double>();
  // Wholeness is judged before range: 100.5 is kNotInteger, 101.0 is kOutOfRange.
  if (!std::isfinite(v) || v != std::floor(v)) return ShuCheck::kNotInteger;
  return v < 0 || v > 100 ? ShuCheck::kOutOfRange : ShuCheck::kOk;
}

std::optional<int> parseShu(const Json& value) {
  if (value.is_number()) return wholeInRange(value.get<double>());
  if (!value.is_string()) return std::nullopt;
  std::string text = trimJs(value.get_ref<const std::string&>());
  if (!matchesDecimal(text)) return std::nullopt;
  // "12.0" gives 12, "12.5" is refused as not whole, and a digit string too long for a double
  // becomes infinite and is refused too.
  return wholeInRange(std::strtod(text.c_str(), nullptr));
}

std::string_view checkName(ContentCheck check) {
  switch (check) {
    case ContentCheck::kOk: return "ok";
    case ContentCheck::kEmpty: return "empty";
    case ContentCheck::kTooLong: return "too-long";
  }
  return "ok";
}

std::string_view checkName(ShuCheck check) {
  switch (check) {
    case ShuCheck::kOk: return "ok";
    case ShuCheck::kNotInteger: return "not-integer";
    case ShuCheck::kOutOfRange: return "out-of-range";
  }
  return "ok";
}

}  // namespace veydra::core::records
