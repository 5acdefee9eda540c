/*
 * Issues and checks signed session tokens of the form s1.time.nonce.mac. Both secrets are hashed
 * into one key, and that key signs everything before the last dot. Checking recomputes the
 * signature and compares the times, so no list of sessions is kept, and a change to either secret
 * voids the tokens issued before.
 */
#include "service/edit_session.h"

#include <openssl/crypto.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <charconv>

namespace veydra::service {
namespace {

constexpr std::string_view kPrefix = "s1.";
// How far ahead of this clock an issue time may lie: 300000 ms.
constexpr std::int64_t kClockSlackMs = 5 * 60 * 1000;

std::string hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

// True for an empty text, so callers check the length too.
bool isLowerHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string mac(const SessionKey& key, std::string_view signedPart) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.bytes.data(), static_cast<int>(key.bytes.size()),
       reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(), out, &length);
  return hex(out, length);
}

}  // namespace

SessionKey sessionKey(std::string_view backupKey, std::string_view passphrase) {
  // Each secret with its length first, so that no two pairs give one input.
  std::string input = std::to_string(backupKey.size()) + ":" + std::string(backupKey) + "|" +
                      std::to_string(passphrase.size()) + ":" + std::string(passphrase);
  SessionKey key;
  SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), key.bytes.data());
  // Wipes the joined copy of both secrets before its memory is released.
  OPENSSL_cleanse(input.data(), input.size());
  return key;
}

// The nonce must be 16 lower-case hex digits, or validSession refuses the token.
std::string issueSession(const SessionKey& key, std::int64_t nowMs, std::string_view nonceHex) {
  std::string signedPart = std::string(kPrefix) + std::to_string(nowMs) + "." + std::string(nonceHex);
  return signedPart + "." + mac(key, signedPart);
}

bool validSession(const SessionKey& key, std::string_view token, std::int64_t nowMs, std::int64_t lifetimeMs) {
  if (token.substr(0, kPrefix.size()) != kPrefix) return false;
  std::size_t macDot = token.rfind('.');
  // Splits from the right: in "s1.5.n.m" the dots before m and n are found. "s1.5.m" has one part
  // too few, so nonceDot lands inside the prefix and is refused.
  std::size_t nonceDot = token.rfind('.', macDot - 1);
  if (macDot == std::string_view::npos || nonceDot == std::string_view::npos || nonceDot < kPrefix.size()) return false;
  std::string_view issued = token.substr(kPrefix.size(), nonceDot - kPrefix.size());
  std::string_view nonce = token.substr(nonceDot + 1, macDot - nonceDot - 1);
  std::string_view given = token.substr(macDot + 1);
  std::int64_t issuedMs = 0;
  auto [end, ec] = std::from_chars(issued.data(), issued.data() + issued.size(), issuedMs);
  // The number must fill its whole field, so "12x" fails.
  if (ec != std::errc{} || end != issued.data() + issued.size() || issued.empty() || issued[0] == '-') return false;
  // The length of 64 must hold before the comparison below, which reads that many bytes from the
  // token.
  if (nonce.size() != 16 || !isLowerHex(nonce) || given.size() != 64 || !isLowerHex(given)) return false;
  std::string expected = mac(key, token.substr(0, macDot));
  if (CRYPTO_memcmp(expected.data(), given.data(), expected.size()) != 0) return false;
  return issuedMs <= nowMs + kClockSlackMs && nowMs - issuedMs <= lifetimeMs;
}

}  // namespace veydra::service
