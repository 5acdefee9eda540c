#include "core/common/utf.h"

#include <algorithm>

namespace veydra::core {
namespace {

// One decoded step of lenient UTF-8: the code point (or surrogate unit) and the
// number of bytes it used. Invalid input yields U+FFFD for one byte.
struct Step {
  char32_t cp;
  std::size_t len;
};

Step decodeAt(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]) & 0x3F; };
  if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) return {char32_t((b0 & 0x1F) << 6 | at(1)), 2};
  if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
    char32_t cp = (b0 & 0x0F) << 12 | at(1) << 6 | at(2);
    if (cp >= 0x800) return {cp, 3};  // surrogates included on purpose
  }
  if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
    char32_t cp = (b0 & 0x07) << 18 | at(1) << 12 | at(2) << 6 | at(3);
    if (cp >= 0x10000 && cp <= 0x10FFFF) return {cp, 4};
  }
  return {0xFFFD, 1};
}

void appendUnits(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(char16_t(cp));
  }
}

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | cp >> 6));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | cp >> 12));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | cp >> 18));
    out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    Step st = decodeAt(utf8, i);
    appendUnits(out, st.cp);
    i += st.len;
  }
  return out;
}

std::u16string toUtf16Prefix(std::string_view utf8, std::size_t maxUnits) {
  std::u16string out;
  out.reserve(maxUnits + 1);
  for (std::size_t i = 0; i < utf8.size() && out.size() < maxUnits;) {
    Step st = decodeAt(utf8, i);
    appendUnits(out, st.cp);
    i += st.len;
  }
  if (out.size() > maxUnits) out.resize(maxUnits);
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, 0xFFFD);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

// As toUtf16 and then counting its pairs once, without building the copy: a
// surrogate unit decoded from its own three bytes pairs with a low one after it.
std::size_t codePointCount(std::string_view utf8) {
  std::size_t count = 0;
  bool afterHigh = false;
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++count;
      afterHigh = false;
      ++i;
      continue;
    }
    Step st = decodeAt(utf8, i);
    i += st.len;
    if (afterHigh && st.cp >= 0xDC00 && st.cp <= 0xDFFF) {
      afterHigh = false;
      continue;
    }
    ++count;
    afterHigh = st.cp >= 0xD800 && st.cp <= 0xDBFF;
  }
  return count;
}

int compareUtf16(std::string_view a, std::string_view b) {
  // Equal bytes read as equal units: start at the first difference, backed up
  // to where neither text continues a sequence, so both decode alike up to it.
  std::size_t start = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first -
      a.begin());
  auto continues = [](std::string_view s, std::size_t k) {
    return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
  };
  while (start > 0 && (continues(a, start) || continues(b, start))) --start;
  std::size_t i = start, j = start;
  char16_t pendingA = 0, pendingB = 0;  // low surrogate still to compare
  while (true) {
    bool endA = pendingA == 0 && i >= a.size();
    bool endB = pendingB == 0 && j >= b.size();
    if (endA || endB) return endA && endB ? 0 : (endA ? -1 : 1);
    auto next = [](std::string_view s, std::size_t& pos, char16_t& pending) -> char16_t {
      if (pending) {
        char16_t u = pending;
        pending = 0;
        return u;
      }
      Step st = decodeAt(s, pos);
      pos += st.len;
      if (st.cp >= 0x10000) {
        char32_t v = st.cp - 0x10000;
        pending = char16_t(0xDC00 + (v & 0x3FF));
        return char16_t(0xD800 + (v >> 10));
      }
      return char16_t(st.cp);
    };
    char16_t ua = next(a, i, pendingA);
    char16_t ub = next(b, j, pendingB);
    if (ua != ub) return ua < ub ? -1 : 1;
  }
}

bool isJsWhitespace(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF: return true;
    default: return c >= 0x2000 && c <= 0x200A;
  }
}

bool isJsWhitespace(char16_t unit) { return isJsWhitespace(char32_t(unit)); }

std::string trimJs(std::string_view utf8) {
  std::size_t begin = 0, end = utf8.size();
  while (begin < end) {
    Step st = decodeAt(utf8, begin);
    if (!isJsWhitespace(st.cp)) break;
    begin += st.len;
  }
  // Blanks at the end, walked backwards while each last sequence decodes to
  // exactly its own bytes (always so in valid UTF-8); anything else is decided
  // by a forward scan, where invalid bytes end where the forward reading ends them.
  std::size_t lastEnd = end;
  while (lastEnd > begin) {
    auto b = static_cast<unsigned char>(utf8[lastEnd - 1]);
    if (b < 0x80) {
      if (!isJsWhitespace(char32_t(b))) return std::string(utf8.substr(begin, lastEnd - begin));
      --lastEnd;
      continue;
    }
    std::size_t start = lastEnd - 1;
    for (int k = 0; k < 3 && start > begin && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80; ++k) --start;
    Step st = decodeAt(utf8, start);
    if (start + st.len != lastEnd) break;
    if (!isJsWhitespace(st.cp)) return std::string(utf8.substr(begin, lastEnd - begin));
    lastEnd = start;
  }
  if (lastEnd == begin) return std::string();
  std::size_t kept = begin;
  for (std::size_t i = begin; i < lastEnd;) {
    Step st = decodeAt(utf8, i);
    i += st.len;
    if (!isJsWhitespace(st.cp)) kept = i;
  }
  return std::string(utf8.substr(begin, kept - begin));
}

}  // namespace veydra::core
