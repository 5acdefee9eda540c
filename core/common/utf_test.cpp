// Trimming and counting walk texts without copying them; they must answer as
// the plain definitions do (decode everything forward, count UTF-16 pairs) on
// any bytes, the invalid ones included.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/common/utf.h"

namespace veydra::core {
namespace {

// Blanks are all in the first plane, so trimming code points is trimming the
// UTF-16 units of the whole text.
std::u16string trimUnits(std::string_view s) {
  std::u16string units = toUtf16(s);
  std::size_t begin = 0, end = units.size();
  while (begin < end && isJsWhitespace(units[begin])) ++begin;
  while (end > begin && isJsWhitespace(units[end - 1])) --end;
  return units.substr(begin, end - begin);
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
    EXPECT_EQ(toUtf16(trimJs(s)), trimUnits(s)) << ::testing::PrintToString(s);
    EXPECT_EQ(codePointCount(s), countByPairs(s)) << ::testing::PrintToString(s);
  }
}

// The comparison skips the equal bytes at the start; on any bytes it must still
// order as the whole UTF-16 texts do, also where a sequence is cut or broken
// right at the first difference.
TEST(Utf, CompareOrdersAsTheUtf16TextsOnAnyBytes) {
  const std::vector<std::string> pieces = {
      "a",    "b",    "白",       "鹭",       "😀",    "\xEF\xBD\xA1", "\xED\xA0\xBD",
      "\x80", "\xE3", "\xE3\x80", "\xC3\xA9", "\xC3", "\xF0\x9F",     "\xFF"};
  std::mt19937 random(20261219);
  for (int round = 0; round < 20000; ++round) {
    std::string prefix, a, b;
    for (int k = static_cast<int>(random() % 4); k > 0; --k) prefix += pieces[random() % pieces.size()];
    for (int k = static_cast<int>(random() % 3); k > 0; --k) a += pieces[random() % pieces.size()];
    for (int k = static_cast<int>(random() % 3); k > 0; --k) b += pieces[random() % pieces.size()];
    const std::u16string ua = toUtf16(prefix + a), ub = toUtf16(prefix + b);
    const int expected = ua < ub ? -1 : (ua == ub ? 0 : 1);
    EXPECT_EQ(compareUtf16(prefix + a, prefix + b), expected)
        << ::testing::PrintToString(prefix + a) << " " << ::testing::PrintToString(prefix + b);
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
