/*
 * Judges names and paths by their characters alone and builds the file name of a stored backup.
 * The ASCII checks share one small character set, while lock holders go through a UTF-8 decoder
 * that counts code points and reports control characters. backupFileName does not check its
 * arguments: its result passes isFileName only if version and platform were made of accepted
 * characters.
 */
#include "service/names.h"

#include "core/common/time.h"
#include "core/common/utf.h"

namespace veydra::service {
namespace {

bool alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool nameChar(char c) { return alnum(c) || c == '_' || c == '-'; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool validUtf8(std::string_view s, std::size_t* codePoints, bool* control) {
  std::size_t i = 0, count = 0;
  *control = false;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t cp;
    if (c < 0x80) {
      len = 1;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char n = static_cast<unsigned char>(s[i + k]);
      if ((n & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (n & 0x3F);
    }
    // The smallest code point for each length, so overlong forms fail: C0 AF decodes to 2F, which
    // is below 80. ED A0 80 gives D800, a surrogate.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // Only reported here; the caller decides whether to refuse.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) *control = true;
    i += len;
    ++count;
  }
  *codePoints = count;
  return true;
}

std::string twoDigits(int v) {
  return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

}  // namespace

bool isFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFileNameLength) return false;
  for (char c : name)
    if (!nameChar(c)) return false;
  return true;
}

bool isVersionSegment(std::string_view s) {
  // The v is dropped before the length test, so up to 32 characters pass in all, and a lone "v"
  // fails as empty.
  if (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
  if (s.empty() || s.size() > 31 || !alnum(s.front())) return false;
  if (s.find("..") != std::string_view::npos) return false;
  for (char c : s)
    if (!alnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

bool isPlatformSegment(std::string_view s) { return s == "pc" || s == "app"; }

bool isHolder(std::string_view holder) {
  std::size_t count = 0;
  bool control = false;
  if (!validUtf8(holder, &count, &control)) return false;
  // Counted in code points, so 64 of them can take up to 256 bytes.
  if (control || count == 0 || count > 64) return false;
  // A holder of blanks alone fails; the trimmed text serves this test only.
  return core::trimJs(holder).size() > 0;
}

bool isBasePath(std::string_view path) {
  if (path.empty()) return true;
  if (path.front() != '/' || path.back() == '/') return false;
  bool segmentStart = true;
  for (std::size_t i = 1; i < path.size(); ++i) {
    char c = path[i];
    if (c == '/') {
      if (segmentStart) return false;  // "//"
      segmentStart = true;
    } else if (nameChar(c)) {
      segmentStart = false;
    } else {
      return false;
    }
  }
  return true;
}

std::string backupFileName(std::string_view version, std::string_view platform, std::int64_t storedAtMs, int suffix) {
  std::string v(version);
  for (char& c : v)
    if (c == '.') c = '_';
  core::CivilTime t = core::civilFromEpochMs(storedAtMs);
  // Adding 1000 and dropping the first digit pads to three places: 7 becomes 1007, then 007.
  std::string ms = std::to_string(1000 + t.millisecond).substr(1);
  std::string name = "backup-" + v + "-" + std::string(platform) + "-" + std::to_string(t.year) + twoDigits(t.month) +
                     twoDigits(t.day) + "-" + twoDigits(t.hour) + twoDigits(t.minute) + twoDigits(t.second) + ms;
  std::string tail = suffix > 0 ? "-" + std::to_string(suffix) : "";
  // The name is cut and not the suffix, which tells two uploads apart. With 62 + 3 characters the
  // name loses its last millisecond digit.
  if (name.size() + tail.size() > kMaxFileNameLength) name.resize(kMaxFileNameLength - tail.size());
  return name + tail;
}

}  // namespace veydra::service
