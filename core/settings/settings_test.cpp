/*
 * Checks the settings rules both directly and through callApi, so the C++ functions and the named
 * operations are held to the same fixture rows. The rows come from settings.json by way of
 * table(), while the round trip walks the compiled option tables instead. Lookup and refusal cases
 * are written out by hand.
 */
#include <gtest/gtest.h>

#include "core/api/api.h"
#include "core/settings/settings.h"
#include "core/tests/fixtures.h"

namespace veydra::core::settings {
namespace {

// The file is loaded on the first call and kept in a static, so the returned references stay valid
// for the whole run; a table name that is absent throws from at().
const Json& table(const char* name) {
  static const Json fixture = testing::loadFixture("settings.json");
  return fixture.at(name);
}

TEST(Settings, StoredTextsGiveTheFixtureSettings) {
  for (const auto& row : table("loadSettings")) {
    SCOPED_TRACE(row.at("note").get<std::string>());
    std::optional<std::string> stored;
    // A null row leaves `stored` empty, which stands for no stored value. The string is a named
    // local because the view passed to parseSettings points into it.
    if (!row.at("stored").is_null()) stored = row.at("stored").get<std::string>();
    Settings s = parseSettings(stored ? std::optional<std::string_view>(*stored) : std::nullopt);
    EXPECT_EQ(s.theme, row.at("expected").at("theme").get<std::string>());
    EXPECT_EQ(s.size, row.at("expected").at("size").get<std::string>());
    // The same through the named operation the interface calls.
    Json answer = callApi("parseSettings", Json{{"text", row.at("stored")}});
    EXPECT_EQ(answer.at("value"), row.at("expected"));
  }
}

TEST(Settings, FormattedTextKeepsMemberOrder) {
  for (const auto& row : table("formatSettings")) {
    const Json& s = row.at("settings");
    EXPECT_EQ(formatSettings({s.at("theme"), s.at("size")}), row.at("text").get<std::string>());
    EXPECT_EQ(callApi("formatSettings", Json{{"settings", s}}).at("value"), row.at("text"));
  }
}

TEST(Settings, FormattedTextReadsBackUnchanged) {
  for (const auto& theme : kThemeOptions)
    for (const auto& size : kSizeOptions) {
      // Four themes by four sizes gives 16 pairs, each of which must survive formatting and
      // parsing.
      Settings s{std::string(theme.id), std::string(size.id)};
      EXPECT_EQ(parseSettings(formatSettings(s)), s);
    }
}

TEST(Settings, TablesMatchTheFixture) {
  Json tables = callApi("settingsTables", Json::object()).at("value");
  EXPECT_EQ(tables.at("themes"), table("themes"));
  EXPECT_EQ(tables.at("sizes"), table("sizes"));
  EXPECT_EQ(tables.at("defaults"), (Json{{"theme", "shouhui"}, {"size", "normal"}}));
  EXPECT_EQ(tables.at("key"), "kq-almanac.settings");
}

TEST(Settings, LookupsAreExact) {
  EXPECT_NE(findTheme("pu"), nullptr);
  EXPECT_EQ(findTheme("Pu"), nullptr);
  EXPECT_EQ(findTheme(""), nullptr);
  EXPECT_EQ(findSize("xxlarge")->baseFontPx, 24);
  EXPECT_EQ(findSize("huge"), nullptr);
}

TEST(Settings, FormatRefusesANonObject) {
  EXPECT_FALSE(callApi("formatSettings", Json{{"settings", "pu"}}).at("ok").get<bool>());
}

}  // namespace
}  // namespace veydra::core::settings
