#include "service/credentials.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>

namespace veydra::service {

bool sameSecret(std::string_view given, std::string_view secret) {
  unsigned char a[SHA256_DIGEST_LENGTH], b[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(given.data()), given.size(), a);
  SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), b);
  // An empty secret never matches, not even an empty guess.
  return CRYPTO_memcmp(a, b, sizeof a) == 0 && !secret.empty();
}

FailureLimiter::FailureLimiter(std::size_t limit, Clock::duration window) : limit_(limit), window_(window) {}

void FailureLimiter::prune(std::deque<Clock::time_point>& times, Clock::time_point now) const {
  while (!times.empty() && now - times.front() >= window_) times.pop_front();
}

FailureLimiter::Clock::duration FailureLimiter::blockedFor(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto it = failures_.find(address);
  if (it == failures_.end()) return Clock::duration::zero();
  prune(it->second, now);
  if (it->second.empty()) {
    failures_.erase(it);
    return Clock::duration::zero();
  }
  if (it->second.size() < limit_) return Clock::duration::zero();
  // Waiting until the oldest failure leaves the window frees one try.
  auto oldest = it->second[it->second.size() - limit_];
  return std::max(Clock::duration::zero(), oldest + window_ - now);
}

void FailureLimiter::recordFailure(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (failures_.size() >= kMaxAddresses && !failures_.count(address)) {
    // Forget the address whose last failure is the oldest.
    auto victim = std::min_element(failures_.begin(), failures_.end(), [](const auto& a, const auto& b) {
      return a.second.empty() || (!b.second.empty() && a.second.back() < b.second.back());
    });
    failures_.erase(victim);
  }
  auto& times = failures_[address];
  prune(times, now);
  times.push_back(now);
  // Only the newest `limit_` failures matter for the block.
  while (times.size() > limit_) times.pop_front();
}

}  // namespace veydra::service
