// Checking the two secrets of the service, and slowing down guessing.
//
//   sameSecret("owl-fox-…", "owl-fox-…") == true   (time independent of where they differ)
//
//   FailureLimiter limiter(10, std::chrono::seconds(60));
//   for 10 failures from "10.0.0.7": limiter.recordFailure("10.0.0.7", now);
//   limiter.blockedFor("10.0.0.7", now) > 0  → answer 429 without looking at the secret
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace veydra::service {

// Equal texts, compared through their SHA-256 digests with CRYPTO_memcmp, so the
// time taken says nothing about the length of the secret or where a guess differs.
bool sameSecret(std::string_view given, std::string_view secret);

// Counts wrong credentials per client address in a sliding window. Once
// `limit` failures lie inside the window, the address is refused until the
// oldest of them leaves it. Addresses are kept only while they have failures
// in the window, and at most kMaxAddresses of them (the oldest are forgotten
// first), so a flood of addresses cannot grow memory without bound.
class FailureLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxAddresses = 10000;

  FailureLimiter(std::size_t limit, Clock::duration window);

  // How long `address` must still wait; zero when it may try.
  Clock::duration blockedFor(const std::string& address, Clock::time_point now);
  void recordFailure(const std::string& address, Clock::time_point now);

 private:
  void prune(std::deque<Clock::time_point>& times, Clock::time_point now) const;

  std::size_t limit_;
  Clock::duration window_;
  std::mutex mutex_;
  std::map<std::string, std::deque<Clock::time_point>> failures_;
};

}  // namespace veydra::service
