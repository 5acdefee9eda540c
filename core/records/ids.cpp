/*
 * Builds prefixed row ids from 16 secure random bytes, or from the clock and six plain random
 * digits when secureBytes answers false. Records and tags share newId and differ only in the
 * prefix.
 */
#include "core/records/ids.h"

namespace veydra::core::records {
namespace {

constexpr char kDigits36[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string newId(const char* prefix, RandomSource& random, EpochMs nowMs) {
  std::array<std::uint8_t, 16> bytes{};
  if (random.secureBytes(bytes)) return prefix + uuidV4FromBytes(bytes);
  return prefix + fallbackIdBody(nowMs, random);
}

}  // namespace

std::string toBase36(std::uint64_t value) {
  std::string out;
  // The body runs at least once so that 0 gives "0"; digits arrive lowest first and go in at the
  // front, so 36 gives "10".
  do {
    out.insert(out.begin(), kDigits36[value % 36]);
    value /= 36;
  } while (value);
  return out;
}

std::string uuidV4FromBytes(std::array<std::uint8_t, 16> b) {
  // Only the marker bits change: 0x66 becomes 0x46 here, and 0xC8 in byte 8 becomes 0x88.
  b[6] = std::uint8_t((b[6] & 0x0F) | 0x40);
  b[8] = std::uint8_t((b[8] & 0x3F) | 0x80);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[b[i] >> 4]);
    out.push_back(kHex[b[i] & 0x0F]);
  }
  return out;
}

std::string fallbackIdBody(EpochMs nowMs, RandomSource& random) {
  // A negative time would wrap to a huge unsigned value, so it counts as 0.
  std::string out = toBase36(nowMs < 0 ? 0 : static_cast<std::uint64_t>(nowMs));
  for (int i = 0; i < 6; ++i) out.push_back(kDigits36[random.uniform(36) % 36]);
  return out;
}

std::string newRecordId(RandomSource& random, EpochMs nowMs) { return newId("rec.", random, nowMs); }
std::string newTagId(RandomSource& random, EpochMs nowMs) { return newId("tag.", random, nowMs); }

}  // namespace veydra::core::records
