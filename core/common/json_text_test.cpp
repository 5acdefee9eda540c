// The one reading of JSON against what JSON.parse answers for the same text
// (each row's verdict was taken from JSON.parse), and the values it builds.
#include "core/common/json_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace veydra::core {
namespace {

// A std::string rather than a C string, because some rows contain zero bytes.
struct Verdict {
  std::string text;
  bool accepted;  // by JSON.parse
};

TEST(JsonText, TakesExactlyTheTextsJsonParseTakes) {
  // Each text is given with its length in bytes, since a plain literal would end at its first zero
  // byte: "123\0" must arrive as 4 bytes. A new row needs a matching count. Some literals are
  // split because a hex escape takes in every hex digit after it: "\x09" followed directly by b
  // would be read as one escape.
  const Verdict verdicts[] = {
      {std::string("[]", 2), true},
      {std::string("{}", 2), true},
      {std::string("0", 1), true},
      {std::string("-0", 2), true},
      {std::string("1e400", 5), true},
      {std::string("-1e400", 6), true},
      {std::string("1E+2", 4), true},
      {std::string("0.5e-3", 6), true},
      {std::string("123456789012345678901234567890", 30), true},
      {std::string("\"\\ud800\"", 8), true},
      {std::string("\"\\udc00\\ud800\"", 14), true},
      {std::string("\"\\uD834\\uDD1E\"", 14), true},
      {std::string("\" \\u0000 \"", 10), true},
      {std::string("\"\\/\"", 4), true},
      {std::string(" \x09"
                   "\x0D"
                   "\x0A"
                   "[1] \x0A"
                   "",
                   9),
       true},
      {std::string("{\"a\":1,\"a\":2}", 13), true},
      {std::string("{\"__proto__\":1}", 15), true},
      {std::string("\"\xF0"
                   "\x9F"
                   "\x98"
                   "\x80"
                   " \xE6"
                   "\x96"
                   "\x87"
                   "\xE6"
                   "\x9C"
                   "\xAC"
                   "\"",
                   13),
       true},
      {std::string("[[[[[]]]]]", 10), true},
      {std::string("null", 4), true},
      {std::string("true", 4), true},
      {std::string("false", 5), true},
      {std::string("123\x00"
                   "",
                   4),
       false},
      {std::string("[1]\x00"
                   "",
                   4),
       false},
      {std::string("", 0), false},
      {std::string(" ", 1), false},
      {std::string("{", 1), false},
      {std::string("[1,]", 4), false},
      {std::string("{\"a\":1,}", 8), false},
      {std::string("[01]", 4), false},
      {std::string("[1.]", 4), false},
      {std::string("[.5]", 4), false},
      {std::string("[+1]", 4), false},
      {std::string("[1e]", 4), false},
      {std::string("[-]", 3), false},
      {std::string("[\"a\x09"
                   "b\"]",
                   7),
       false},
      {std::string("[\"\\x41\"]", 8), false},
      {std::string("[\"\\u12\"]", 8), false},
      {std::string("[NaN]", 5), false},
      {std::string("[Infinity]", 10), false},
      {std::string("[1] [2]", 7), false},
      {std::string("{\"a\" 1}", 7), false},
      {std::string("{a:1}", 5), false},
      {std::string("['a']", 5), false},
      {std::string("[\xC2"
                   "\xA0"
                   "]",
                   4),
       false},
      {std::string("[\x0C"
                   "1]",
                   4),
       false},
      {std::string("[\x0B"
                   "1]",
                   4),
       false},
      {std::string("nul", 3), false},
      {std::string("[true false]", 12), false},
      {std::string("\"abc", 4), false},
      {std::string("\xEF"
                   "\xBB"
                   "\xBF"
                   "{}",
                   5),
       false},
      {std::string("{\"a\":1}x", 8), false},
      {std::string("[1,,2]", 6), false},
      {std::string("[,1]", 4), false},
      {std::string("{,}", 3), false},
      {std::string("-01", 3), false},
      {std::string("0x10", 4), false},
      {std::string("1.0e+", 5), false},
      {std::string("\"\\", 2), false},
      {std::string("[]]", 3), false},
  };
  // Runs each row through both entry points, and so through both sinks, without a depth limit. A
  // grammar check that came to depend on the sink would show up here.
  for (const Verdict& v : verdicts) {
    std::string problem = jsonTextProblem(v.text);
    EXPECT_EQ(problem.empty(), v.accepted) << '"' << v.text << "\": " << problem;
    std::string error;
    auto value = readJsonText(v.text, &error, 0);
    EXPECT_EQ(value.has_value(), v.accepted) << '"' << v.text << "\": " << error;
    // Both must also refuse with the same message. An accepted text leaves `error` as it was, so
    // there is nothing to compare.
    if (!v.accepted) {
      EXPECT_EQ(error, problem);
    }
  }
}

// Compares whole messages, so a change of wording fails here as well as a wrong place.
TEST(JsonText, FaultsNameTheirLineAndColumn) {
  struct Fault {
    std::string text;
    std::string message;
  };
  // Columns count bytes, and the end of the text has a place too: the single brace is reported at
  // column 2. In the row with C3 28 the message names the lead byte at column 4, because the
  // sequence is judged as a whole and fails where it starts. Only the row with a zero byte needs
  // an explicit length.
  const Fault faults[] = {
      {"{", "parse error at line 1, column 2: unexpected end of input; expected a key"},
      {std::string("123\0", 4), "parse error at line 1, column 4: unexpected character U+0000 after the JSON value"},
      {"{\n  \"a\": 1,\n  \"b\": ]\n}", "parse error at line 3, column 8: unexpected character ']'; expected a value"},
      {"\xEF\xBB\xBF{}", "parse error at line 1, column 1: byte order mark (U+FEFF) before the JSON text"},
      {"[\"a\xC3\x28\"]", "parse error at line 1, column 4: invalid UTF-8 byte 0xC3"},
      {"[1 2]", "parse error at line 1, column 4: unexpected character '2'; expected ',' or ']'"},
  };
  for (const Fault& f : faults) EXPECT_EQ(jsonTextProblem(f.text), f.message) << f.text;
}

TEST(JsonText, BuildsTheValuesJsonParseBuilds) {
  auto v = readJsonText(R"({"b":1,"a":[true,null,-0.5,"\u00e9\ud83d\ude00"],"b":2,"big":1e400,"lone":"x\ud800y",)"
                        R"("n":18446744073709551615,"m":-9223372036854775808,"huge":123456789012345678901234567890})",
                        nullptr, 0);
  // Stops the test here on a refusal, as the lines below dereference the result.
  ASSERT_TRUE(v);
  EXPECT_EQ(v->begin().key(), "b") << "a repeated key keeps its first place";
  EXPECT_EQ((*v)["b"], 2) << "and its last value";
  // Covers both ways of decoding: a single escape that gives two bytes, and a surrogate pair
  // joined into one character of four bytes.
  EXPECT_EQ((*v)["a"][3], "\u00e9\U0001F600");
  EXPECT_TRUE(std::isinf((*v)["big"].get<double>()));
  EXPECT_EQ(toCompactJson((*v)["big"]), "null") << "written back as JSON.stringify writes Infinity";
  EXPECT_EQ((*v)["lone"], "x\uFFFDy");
  // The largest unsigned and the smallest signed 64-bit value; read as doubles, the first would be
  // rounded.
  EXPECT_EQ((*v)["n"].get<std::uint64_t>(), 18446744073709551615ull);
  EXPECT_EQ((*v)["m"].get<std::int64_t>(), INT64_MIN);
  // Thirty digits overflow the unsigned conversion, so this value arrives through the fallback to
  // double.
  EXPECT_DOUBLE_EQ((*v)["huge"].get<double>(), 1.2345678901234568e29);
}

// Objects of many members keep JSON.parse's order and its rule for repeated
// keys past the size where members are found through an index.
TEST(JsonText, WideObjectsKeepMemberOrderAndTheLastValueOfARepeatedKey) {
  std::string text = "{";
  // Each member ends with a comma, so the tail below can be appended directly.
  for (int i = 0; i < 1000; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // The repeated keys sit on different sides of the threshold of 32 members: k5 was stored before
  // the index existed, k31 is the 32nd member, whose arrival builds it, and k999 was added through
  // it. "new" checks that an unknown name is still appended after the repeats.
  text += R"("k5":"five","k999":"last","k31":"again","new":true})";
  auto v = readJsonText(text, nullptr, 0);
  ASSERT_TRUE(v);
  // 1000 members and "new"; the three repeats must not add any.
  ASSERT_EQ(v->size(), 1001u);
  auto it = v->begin();
  // The iterator is declared outside the loop, so it ends on the member after k999, which is
  // checked next.
  for (int i = 0; i < 1000; ++i, ++it) ASSERT_EQ(it.key(), "k" + std::to_string(i));
  EXPECT_EQ(it.key(), "new");
  EXPECT_EQ((*v)["k5"], "five");
  EXPECT_EQ((*v)["k31"], "again");
  EXPECT_EQ((*v)["k999"], "last");
  EXPECT_EQ((*v)["k500"], 500);
}

TEST(JsonText, DeepValuesAreReadWithoutRecursionOrRefusedPastTheLimit) {
  // Deep enough that a reader using one call per level would be likely to exhaust the stack.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_EQ(jsonTextProblem(deep), "");
  EXPECT_TRUE(readJsonText(deep, nullptr, 0));
  std::string error;
  // Refused at the 513th opening bracket, long before the first closing one. The message carries
  // no line or column.
  EXPECT_FALSE(readJsonText(deep, &error, 512));
  EXPECT_EQ(error, "values nested deeper than 512 levels");
  // Exactly at the limit is still accepted, which pins down the comparison in the scanner: the
  // check happens with 511 containers open when the 512th begins.
  EXPECT_TRUE(readJsonText(std::string(512, '[') + std::string(512, ']'), nullptr, 512));
}

}  // namespace
}  // namespace veydra::core
