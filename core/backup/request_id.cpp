/*
 * Writes ids and keys as text from bytes the caller supplies, and tests a text for the key's
 * shape. requestId and backupKey share hex for their 32 digits, while requestId turns to base36
 * when it gets no secure bytes. No state is kept, so equal inputs give equal texts.
 */
#include "core/backup/request_id.h"

namespace veydra::core::backup {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr char kBase36[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string hex(const SecureBytes& bytes) {
  std::string out;
  out.reserve(32);
  for (std::uint8_t b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string base36(std::uint64_t value) {
  std::string out;
  // The body runs before the test, so 0 gives "0" and not an empty text.
  do {
    out.insert(out.begin(), kBase36[value % 36]);
    value /= 36;
  } while (value > 0);
  return out;
}

bool lowerAlpha(char c) { return c >= 'a' && c <= 'z'; }
bool lowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string requestId(const std::optional<SecureBytes>& secure, EpochMs now, const FallbackBytes& fallback) {
  if (secure) return hex(*secure);
  std::uint64_t random = 0;
  for (std::uint8_t b : fallback) random = (random << 8) | b;
  constexpr std::uint64_t k36To12 = 4738381338321616896ULL;  // 36^12
  // The remainder has at most 12 digits, so the padding count below cannot wrap under zero.
  std::string digits = base36(random % k36To12);
  digits.insert(digits.begin(), 12 - digits.size(), '0');
  // A clock before 1970 is no reason to write a minus sign into an id.
  return base36(static_cast<std::uint64_t>(now < 0 ? 0 : now)) + "-" + digits;
}

std::string backupKey(std::uint8_t first, std::uint8_t second, const SecureBytes& secret) {
  return std::string(kKeyWords[first % kKeyWords.size()]) + "-" + std::string(kKeyWords[second % kKeyWords.size()]) +
         "-" + hex(secret);
}

bool hasBackupKeyShape(std::string_view key) {
  if (key.size() != 40) return false;
  std::string_view prefix = key.substr(0, 8), digits = key.substr(8);
  // Two words of at least one letter, each closed by a hyphen.
  std::size_t hyphen = prefix.find('-');
  // A first hyphen at 6 would leave no letter before the closing one at 7; "elm-owl-" has them at
  // 3 and 7.
  if (hyphen == 0 || hyphen == std::string_view::npos || hyphen >= 6 || prefix.back() != '-') return false;
  for (std::size_t i = 0; i < 7; ++i)
    if (i != hyphen && !lowerAlpha(prefix[i])) return false;
  for (char c : digits)
    if (!lowerHex(c)) return false;
  return true;
}

}  // namespace veydra::core::backup
