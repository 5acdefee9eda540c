// The compact writer copies plain runs of text whole; what it writes must stay
// byte for byte what the JSON library writes, since stored files and answers
// are compared as text.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/common/json.h"

namespace veydra::core {
namespace {

std::string libraryText(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

TEST(CompactJson, WritesWhatTheLibraryWrites) {
  std::string everyControl;
  for (char c = 1; c < 0x20; ++c) everyControl += c;
  const std::vector<Json> cases = {
      Json(),
      true,
      false,
      0,
      -9007199254740991LL,
      18446744073709551615ULL,
      0.1,
      1e300,
      -0.0,
      std::numeric_limits<double>::infinity(),
      "",
      "两只白鹭鸟飞向马路对面 07",
      "引号\"反斜\\斜/线",
      everyControl,
      std::string("nul\0inside", 10),
      "\x7F delete stays raw",
      "😀 four bytes",
      "\xED\xA0\x80 an encoded surrogate",
      "cut \xE4\xB8",
      "\xC0\xAF overlong",
      "tail byte \x80 alone",
      Json::array(),
      Json::object(),
      Json{{"b", 1}, {"a", Json::array({1, "二", nullptr, Json::object()})}, {"键\n", "值\t"}},
      Json{{"bad \xFF key", "ok"}},
  };
  for (const auto& value : cases) EXPECT_EQ(toCompactJson(value), libraryText(value)) << libraryText(value);
}

TEST(CompactJson, ReadingWhatItWroteGivesTheSameValue) {
  Json value = {{"records", Json::array()}};
  for (int i = 0; i < 200; ++i)
    value["records"].push_back(
        {{"id", "rec." + std::to_string(i)},
         {"content", std::string(static_cast<std::size_t>(i % 7), '"') + "白鹭" + std::to_string(i)},
         {"shu", i % 101}});
  auto back = parseJson(toCompactJson(value));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, value);
}

// Stored rows and arguments are read leniently: anything but a text is no text.
TEST(JsonMembers, ATextMemberIsATextOrNothing) {
  const Json row = Json::parse(R"({"a":"鸟","b":5,"c":null,"d":["x"],"e":""})");
  EXPECT_EQ(textMember(row, "a"), "鸟");
  EXPECT_EQ(textMember(row, "e"), "");
  for (const char* key : {"b", "c", "d", "missing"}) EXPECT_EQ(textMember(row, key), std::nullopt) << key;
  EXPECT_EQ(textMember(Json::array({"a"}), "a"), std::nullopt);
  EXPECT_EQ(textMember(Json("a"), "a"), std::nullopt);
  EXPECT_EQ(valueOrNull(std::optional<int>(0)), Json(0));
  EXPECT_EQ(valueOrNull(std::optional<std::string>()), Json(nullptr));
}

}  // namespace
}  // namespace veydra::core
