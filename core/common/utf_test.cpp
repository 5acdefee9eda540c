// Trimming and counting walk texts without copying them; they must answer as
// the plain definitions do (decode everything forward, count UTF-16 pairs) on
// any bytes, the invalid ones included.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/common/utf.h"

namespace veydra::core {
namespace {

// The lenient reading forward from the first byte: a code point (surrogates
// from their own three bytes included) or U+FFFD for one invalid byte.
std::pair<char32_t, std::size_t> decodeForward(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]) & 0x3F; };
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) return {char32_t((b0 & 0x1F) << 6 | at(1)), 2};
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    char32_t cp = (b0 & 0x0F) << 12 | at(1) << 6 | at(2);
    if (cp >= 0x800) return {cp, 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    char32_t cp = (b0 & 0x07) << 18 | at(1) << 12 | at(2) << 6 | at(3);
    if (cp >= 0x10000 && cp <= 0x10FFFF) return {cp, 4};
  }
  return {0xFFFD, 1};
}

// The bytes from the first to the last code point that is not blank.
std::string trimByForwardScan(std::string_view s) {
  std::size_t first = s.size(), lastEnd = 0;
  for (std::size_t i = 0; i < s.size();) {
    auto [cp, len] = decodeForward(s, i);
    if (!isJsWhitespace(cp)) {
      first = std::min(first, i);
      lastEnd = i + len;
    }
    i += len;
  }
  return first >= lastEnd ? std::string() : std::string(s.substr(first, lastEnd - first));
}

std::size_t countByPairs(std::string_view s) {
  std::u16string units = toUtf16(s);
  std::size_t count = 0;
  for (std::size_t i = 0; i < units.size(); ++i, ++count)
    if (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF)
      ++i;
  return count;
}

TEST(Utf, TrimAndCountAnswerAsTheirDefinitionsOnAnyBytes) {
  const std::vector<std::string> pieces = {
      " ",    "\t",       "\n",   "\xC2\xA0", "\xE3\x80\x80", "\xEF\xBB\xBF", "\xE2\x80\xA8", "\xE2\x80\x8A",
      "白",   "鹭",       "7",    "😀",        "\xED\xA0\xBD", "\xED\xB8\x80", "\x80",         "\xE3\x80",
      "\xC2", "\xF0\x9F", "\xFF", "a",
  };
  std::mt19937 random(20261218);
  for (int round = 0; round < 20000; ++round) {
    std::string s;
    int n = static_cast<int>(random() % 7);
    for (int k = 0; k < n; ++k) s += pieces[random() % pieces.size()];
    EXPECT_EQ(trimJs(s), trimByForwardScan(s)) << ::testing::PrintToString(s);
    EXPECT_EQ(codePointCount(s), countByPairs(s)) << ::testing::PrintToString(s);
  }
}

TEST(Utf, TrimKeepsInnerBlanksAndTakesEveryJavaScriptBlankAtTheEnds) {
  EXPECT_EQ(trimJs("\xE3\x80\x80 两只 白鹭\xC2\xA0\n\xEF\xBB\xBF"), "两只 白鹭");
  EXPECT_EQ(trimJs(" \t "), "");
  EXPECT_EQ(trimJs("白鹭\x80 "), "白鹭\x80");
  EXPECT_EQ(codePointCount("澳门😀01"), 5u);
}

}  // namespace
}  // namespace veydra::core
