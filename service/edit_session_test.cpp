/*
 * Checks session tokens from both sides: the text that issueSession produces, then what
 * validSession says about it. One key and one token issued at a fixed time feed a table of cases
 * that move the clock, change the key or alter the text. The real clock is not read, so the
 * verdicts do not depend on the day of the run.
 */
#include "service/edit_session.h"

#include <gtest/gtest.h>

namespace veydra::service {
namespace {

constexpr const char* kBackup = "owl-fox-0123456789abcdef0123456789abcdef";
// Thirteen digits, which the offsets used below to alter parts of the token rely on.
constexpr std::int64_t kNow = 1796558400123;
constexpr const char* kNonce = "0123456789abcdef";

TEST(EditSession, IssuedTokenHasItsFormAndHoldsNoSecret) {
  std::string token = issueSession(sessionKey(kBackup, "墨水-passphrase"), kNow, kNonce);
  EXPECT_EQ(token.rfind("s1.1796558400123.0123456789abcdef.", 0), 0u) << token;
  EXPECT_EQ(token.size(), std::string("s1.1796558400123.0123456789abcdef.").size() + 64);
  EXPECT_EQ(token.find("passphrase"), std::string::npos);
  EXPECT_EQ(token.find("owl-fox"), std::string::npos);
}

TEST(EditSession, TokensAreCheckedAgainstBothSecretsTheirAgeAndTheirForm) {
  SessionKey key = sessionKey(kBackup, "墨水-passphrase");
  std::string token = issueSession(key, kNow, kNonce);
  std::string flipped = token;
  // The last mac digit changes whatever it was and stays a hex digit, so the form still holds and
  // the mac has to be what refuses it.
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  std::string otherNonce = token;
  // Index 17, after 3 + 13 + 1 characters, is the first nonce digit: 0 becomes f.
  otherNonce[std::string("s1.1796558400123.").size()] = 'f';
  std::string laterIssue = token;
  // This is 99,876 ms after kNow, inside the five minutes allowed for clocks, so the age rule
  // alone would let it pass.
  laterIssue.replace(3, 13, "1796558499999");
  // The negative time, the short nonce and the upper-case nonce are issued under the right key, so
  // they test the form rules, not the choice of key.
  struct Case {
    const char* note;
    SessionKey key;
    std::string token;
    std::int64_t now;
    bool valid;
  } cases[] = {
      {"right away", key, token, kNow, true},
      {"29 days on", key, token, kNow + 29LL * 86400000, true},
      {"at the end of its 30 days", key, token, kNow + kSessionLifetimeMs, true},
      {"a millisecond past its 30 days", key, token, kNow + kSessionLifetimeMs + 1, false},
      {"a clock four minutes behind", key, token, kNow - 4 * 60000, true},
      {"issued ten minutes in the future", key, token, kNow - 10 * 60000, false},
      {"another passphrase", sessionKey(kBackup, "墨水-passphrasf"), token, kNow, false},
      {"another backup key", sessionKey("owl-fox-0123456789abcdef0123456789abcdee", "墨水-passphrase"), token, kNow,
       false},
      {"secrets swapped", sessionKey("墨水-passphrase", kBackup), token, kNow, false},
      {"one digit of the mac changed", key, flipped, kNow, false},
      {"another nonce under the same mac", key, otherNonce, kNow, false},
      {"another issue time under the same mac", key, laterIssue, kNow, false},
      {"the passphrase itself", key, "墨水-passphrase", kNow, false},
      {"empty", key, "", kNow, false},
      {"only the prefix", key, "s1.", kNow, false},
      {"no nonce", key, "s1.1796558400123." + token.substr(token.rfind('.') + 1), kNow, false},
      {"a negative time", key, issueSession(key, -5, kNonce), 0, false},
      {"a short nonce", key, issueSession(key, kNow, "0123"), kNow, false},
      {"an upper-case nonce", key, issueSession(key, kNow, "0123456789ABCDEF"), kNow, false},
      {"a mac cut short", key, token.substr(0, token.size() - 1), kNow, false},
      {"another version", key, "s2" + token.substr(2), kNow, false},
  };
  for (const auto& c : cases) EXPECT_EQ(validSession(c.key, c.token, c.now), c.valid) << c.note;
}

}  // namespace
}  // namespace veydra::service
