// The request id sent as X-Backup-ID with every upload, and the backup key's
// shape. The core has no random source of its own: the caller hands in the
// bytes (OpenSSL natively, crypto.getRandomValues in the interface).
//
//   requestId(bytes 00 01 … 0f, …) == "000102030405060708090a0b0c0d0e0f"
//   requestId(nullopt, 1796558400000, bytes 00 … 00 23) == "mxbshhc0-00000000000z"
//   backupKey({3, 7}, bytes 00 … ff) == "elm-owl-" followed by the 32 hex digits
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/time.h"

namespace veydra::core::backup {

using SecureBytes = std::array<std::uint8_t, 16>;
using FallbackBytes = std::array<std::uint8_t, 8>;

// 32 lowercase hex digits of `secure` when the platform had a secure source;
// otherwise `now` in base 36, "-", and 12 base-36 digits of `fallback` (bytes
// from an ordinary random source, read as one big-endian number).
std::string requestId(const std::optional<SecureBytes>& secure, EpochMs now, const FallbackBytes& fallback);

// The short words a key starts with: three lowercase letters each.
inline constexpr std::array<std::string_view, 16> kKeyWords = {
    "ant", "bee", "cod", "doe", "eel", "elk", "emu", "elm", "fox", "gnu", "hen", "jay", "owl", "ram", "yak", "oak",
};

// A backup key: kKeyWords[first % 16] + "-" + kKeyWords[second % 16] + "-" +
// the 32 hex digits of `secret`, 40 characters in all.
std::string backupKey(std::uint8_t first, std::uint8_t second, const SecureBytes& secret);

// True for a text of the key's shape: 8 characters of two lowercase words,
// each followed by "-" (6 letters in all), then 32 lowercase hex digits.
bool hasBackupKeyShape(std::string_view key);

}  // namespace veydra::core::backup
