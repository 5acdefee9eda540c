// What the online editor page keeps instead of the passphrase. Signing in
// trades the passphrase for a session token, which the page remembers and
// sends in X-Edit-Token from then on; the passphrase itself is never stored.
// A token is signed, not stored: "s1.<issued ms>.<16 hex>.<64 hex mac>", the
// mac an HMAC-SHA-256 of everything before it under a key made from both
// secrets of the service. Changing either secret ends every session; a token
// lasts 30 days; one stolen token does not let anyone test passphrase guesses
// offline, since the key also holds the backup key.
//
//   SessionKey key = sessionKey(backupKey, passphrase);
//   std::string token = issueSession(key, now, "0123456789abcdef");   // "s1.1796…"
//   validSession(key, token, now + 1000) == true
//   validSession(sessionKey(backupKey, "another"), token, now) == false
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace veydra::service {

inline constexpr std::int64_t kSessionLifetimeMs = 30LL * 24 * 60 * 60 * 1000;

struct SessionKey {
  std::array<unsigned char, 32> bytes{};
};

// The signing key of both secrets (SHA-256 of the two, each with its length).
SessionKey sessionKey(std::string_view backupKey, std::string_view passphrase);

// A token issued at `nowMs`; `nonceHex` is 16 lowercase hex digits from the
// secure random source, so that two sign-ins in one millisecond differ.
std::string issueSession(const SessionKey& key, std::int64_t nowMs, std::string_view nonceHex);

// True for a token of this key issued at most `lifetimeMs` before `nowMs`
// (and not more than five minutes after it, a clock that went back). The mac
// is compared in constant time.
bool validSession(const SessionKey& key, std::string_view token, std::int64_t nowMs,
                  std::int64_t lifetimeMs = kSessionLifetimeMs);

}  // namespace veydra::service
