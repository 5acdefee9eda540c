#include "storage/json_check.h"

#include <gtest/gtest.h>

#include <string>

#include "core/common/json_text.h"

namespace veydra::storage {
namespace {

struct Case {
  std::string text;
  bool fast;  // whether simdjson alone may take it
};

// Every verdict and message is the core's; simdjson only ever shortens a yes.
TEST(JsonCheckTest, AnswersExactlyWhatTheCoreReadingAnswers) {
  const Case cases[] = {
      {R"({"format":"kq-almanac-store","records":[{"id":"a","content":"两只白鹭"}]})", true},
      {"[]", true},
      {"null", true},
      {" \t\r\n0 ", true},
      {R"("\u00e9\ud83d\ude00")", true},
      {"{", false},
      {"", false},
      {"[1,]", false},
      {"[1] [2]", false},
      {std::string("123\0", 4), false},
      {"\xEF\xBB\xBF{}", false},                                 // a byte order mark: JSON.parse refuses it
      {"\"\\ud800\"", false},                                    // a lone surrogate escape: JSON.parse takes it
      {"1e400", false},                                          // beyond double range: JSON.parse takes it
      {"[\"\xC3\x28\"]", false},                                 // not UTF-8
      {"[\"a\x01\"]", false},                                    // an unescaped control character
      {"\f[]", false},                                           // form feed is no white space of JSON
      {"18446744073709551616", false},                           // beyond 64 bits: JSON.parse takes it
      {std::string(2000, '[') + std::string(2000, ']'), false},  // deeper than simdjson goes
  };
  JsonCheck check;
  for (const auto& c : cases) {
    std::string expected = core::jsonTextProblem(c.text);
    EXPECT_EQ(check.problem(c.text), expected) << c.text.substr(0, 40);
    if (!c.fast) EXPECT_FALSE(check.takenFast(c.text) && !expected.empty()) << c.text.substr(0, 40);
    else EXPECT_TRUE(check.takenFast(c.text)) << c.text.substr(0, 40);
  }
}

// A buffer with room past the text is read in place, one without is copied:
// the verdict is the same, and reusing the parser for a smaller text after a
// larger one keeps nothing of the larger.
TEST(JsonCheckTest, VerdictDoesNotDependOnTheRoomPastTheTextOrTheOrderOfCalls) {
  JsonCheck check;
  std::string big = "[" + std::string(100000, ' ') + "\"x\"]";
  std::string roomy = "[1,2]";
  roomy.reserve(roomy.size() + 128);
  EXPECT_EQ(check.problem(big), "");
  EXPECT_EQ(check.problem(roomy, roomy.capacity() - roomy.size()), "");
  std::string cut = "[1,2";
  cut.reserve(cut.size() + 128);
  EXPECT_EQ(check.problem(cut, cut.capacity() - cut.size()), core::jsonTextProblem("[1,2"));
  EXPECT_NE(check.problem(cut), "");
}

}  // namespace
}  // namespace veydra::storage
