/*
 * Checks the secret comparison and the limiter that blocks an address after repeated failures.
 * Time points are passed in by hand, so a window of 60 seconds is crossed without sleeping, and
 * the expected waits are exact.
 */
#include "service/credentials.h"

#include <gtest/gtest.h>

namespace veydra::service {
namespace {

TEST(Credentials, OnlyTheExactSecretMatches) {
  const std::string secret = "owl-fox-0123456789abcdef0123456789abcdef";
  struct Case {
    std::string given;
    bool match;
  } cases[] = {
      {secret, true},
      {"owl-fox-0123456789abcdef0123456789abcdee", false},  // last character off
      {"Owl-fox-0123456789abcdef0123456789abcdef", false},
      {secret.substr(0, 39), false},
      {secret + "0", false},
      {secret + std::string(1, '\0'), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(sameSecret(c.given, secret), c.match) << c.given;
  // The digests of two empty texts are equal, so this needs the separate rule for an empty secret.
  EXPECT_FALSE(sameSecret("", ""));
}

TEST(Credentials, TooManyFailuresBlockAnAddressForTheRestOfTheWindow) {
  FailureLimiter limiter(3, std::chrono::seconds(60));
  auto t0 = FailureLimiter::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 2; ++i) limiter.recordFailure("10.0.0.7", t0 + std::chrono::seconds(i));
  // Two failures, at 0 and 1 seconds, are still below the limit of three.
  EXPECT_EQ(limiter.blockedFor("10.0.0.7", t0 + std::chrono::seconds(2)), FailureLimiter::Clock::duration::zero());
  limiter.recordFailure("10.0.0.7", t0 + std::chrono::seconds(2));
  // The oldest failure, at t0, leaves the window at 60 seconds; seen from second 2, that is 58
  // more.
  EXPECT_EQ(limiter.blockedFor("10.0.0.7", t0 + std::chrono::seconds(2)), std::chrono::seconds(58));
  // Other addresses are not touched.
  EXPECT_EQ(limiter.blockedFor("10.0.0.8", t0 + std::chrono::seconds(2)), FailureLimiter::Clock::duration::zero());
  // Once the oldest failure leaves the window, one more try is allowed.
  EXPECT_EQ(limiter.blockedFor("10.0.0.7", t0 + std::chrono::seconds(60)), FailureLimiter::Clock::duration::zero());
}

TEST(Credentials, AFloodOfAddressesStaysBounded) {
  FailureLimiter limiter(1, std::chrono::seconds(60));
  auto t0 = FailureLimiter::Clock::time_point{} + std::chrono::hours(1);
  // Failures come 1 ms apart, the last at 10.049 seconds. The checks at second 11 lie within 60
  // seconds of them all, so a0 can be free only by being forgotten, not by expiry.
  for (std::size_t i = 0; i < FailureLimiter::kMaxAddresses + 50; ++i)
    limiter.recordFailure("a" + std::to_string(i), t0 + std::chrono::milliseconds(i));
  // The newest are still blocked, the oldest were forgotten first.
  EXPECT_GT(limiter.blockedFor("a" + std::to_string(FailureLimiter::kMaxAddresses + 49), t0 + std::chrono::seconds(11)),
            FailureLimiter::Clock::duration::zero());
  EXPECT_EQ(limiter.blockedFor("a0", t0 + std::chrono::seconds(11)), FailureLimiter::Clock::duration::zero());
}

}  // namespace
}  // namespace veydra::service
