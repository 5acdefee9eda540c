// Text helpers that make native answers equal to the interface's: JavaScript
// strings are UTF-16, so positions, comparisons and trimming are defined in
// UTF-16 code units while the core keeps its texts as UTF-8.
//
//   toUtf16("澳门01") == u"澳门01";  compareUtf16("\uFF5E", "\U0001F600") > 0
//   (the emoji's first unit 0xD83D sorts before 0xFF5E, unlike its UTF-8 bytes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veydra::core {

// Lenient UTF-8 → UTF-16. Every byte that does not start a valid sequence becomes
// U+FFFD. Encoded surrogates (ED A0..BF xx), which the WebAssembly bridge emits
// for lone surrogates of JavaScript strings, are kept as that single unit.
std::u16string toUtf16(std::string_view utf8);

// The first `maxUnits` units of toUtf16(utf8), decoding no further than that,
// so that a long text costs no more than its start. A pair cut by the limit
// leaves its high surrogate, as JavaScript's slice(0, maxUnits) does.
std::u16string toUtf16Prefix(std::string_view utf8, std::size_t maxUnits);

// UTF-16 → UTF-8. A lone surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view utf16);

// Appends one code point as UTF-8 (a surrogate is written as its three bytes).
void appendUtf8(std::string& out, char32_t codePoint);

// Number of Unicode code points, as JavaScript's [...text].length counts them.
std::size_t codePointCount(std::string_view utf8);

// Three-way comparison in UTF-16 code-unit order (JavaScript's `<` on strings).
int compareUtf16(std::string_view a, std::string_view b);

// White space as JavaScript's trim() and the regular expression \s know it.
bool isJsWhitespace(char16_t unit);
bool isJsWhitespace(char32_t codePoint);

// The text without leading and trailing JavaScript white space.
std::string trimJs(std::string_view utf8);

}  // namespace veydra::core
