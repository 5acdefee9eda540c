// The shared table of import and export cases, through the same api entry the
// interface calls: every row must answer its expected envelope exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/api/api.h"
#include "core/tests/fixtures.h"

namespace veydra::core::exchange {
namespace {

// Runs the body with TZ set, and puts the old zone back.
class ZoneScope {
 public:
  explicit ZoneScope(const Json& tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    if (tz.is_string()) setZone(tz.get<std::string>().c_str());
  }
  ~ZoneScope() { setZone(saved_ ? saved_->c_str() : nullptr); }

 private:
  static void setZone(const char* zone) {
    if (zone) ::setenv("TZ", zone, 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  std::optional<std::string> saved_;
};

TEST(ExchangeFixtures, EveryCaseAnswersItsExpectedEnvelope) {
  Json table = testing::loadFixture("exchange.json");
  ASSERT_FALSE(table["cases"].empty());
  for (const Json& c : table["cases"]) {
    ZoneScope zone(c.contains("tz") ? c["tz"] : Json(nullptr));
    Json answer = callApi(c["op"].get<std::string>(), c["args"]);
    EXPECT_EQ(answer, c["expected"]) << c["op"] << ": " << c["note"] << "\n  got " << answer.dump();
  }
}

}  // namespace
}  // namespace veydra::core::exchange
