// Identifiers of new rows: "rec." or "tag." followed by a random UUID v4.
//
//   FixedRandom r({0x00, 0x11, ...});  newRecordId(r, now) == "rec.00112233-4455-4677-8899-aabbccddeeff"
//
// The randomness is the platform's (OpenSSL natively, crypto.getRandomValues in
// the interface) and is handed in, so the rule itself stays testable.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/common/time.h"

namespace veydra::core::records {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Fills `out` with secure random bytes; false when the platform has none.
  virtual bool secureBytes(std::array<std::uint8_t, 16>& out) = 0;
  // A plain random integer in [0, bound), used only by the fallback form.
  virtual std::uint32_t uniform(std::uint32_t bound) = 0;
};

// The lowercase 8-4-4-4-12 text of 16 bytes with the version (4) and variant
// (10xx) bits set.
std::string uuidV4FromBytes(std::array<std::uint8_t, 16> bytes);

// The fallback body: `nowMs` in base 36 followed by six random base-36 digits.
std::string fallbackIdBody(EpochMs nowMs, RandomSource& random);

std::string newRecordId(RandomSource& random, EpochMs nowMs);
std::string newTagId(RandomSource& random, EpochMs nowMs);

// Base-36 digits of a non-negative number, lowercase ("0" for 0).
std::string toBase36(std::uint64_t value);

}  // namespace veydra::core::records
