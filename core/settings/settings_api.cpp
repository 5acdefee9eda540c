// The settings rules by name, for the interface and the fixture tables.
#include "core/api/api.h"
#include "core/settings/settings.h"

namespace veydra::core::settings {
namespace {

// Shared by parseSettings and the defaults in settingsTables, so both answers have the same shape.
Json settingsToJson(const Settings& s) { return Json{{"theme", s.theme}, {"size", s.size}}; }

}  // namespace

void registerApi(ApiTable& t) {
  // {text: stored text or null} → {theme, size}
  t["parseSettings"] = [](const Json& a) {
    auto text = optionalTextArg(a, "text");
    // The view borrows from the local `text`, which lives until the parse has returned its own
    // copy of the ids.
    return settingsToJson(parseSettings(text ? std::optional<std::string_view>(*text) : std::nullopt));
  };
  // {settings: {theme, size}} → the stored text
  t["formatSettings"] = [](const Json& a) {
    const Json& s = requireArg(a, "settings");
    if (!s.is_object()) throw ApiArgumentError("settings must be an object");
    // The ids are written as given, without a table lookup; an unknown one falls back to its
    // default only when parseSettings reads the text again.
    return Json(formatSettings({s.value("theme", ""), s.value("size", "")}));
  };
  // Takes nothing from its arguments. Options go out in table order, and the defaults come from a
  // default-constructed Settings, so a change in the header reaches the interface through this
  // answer.
  t["settingsTables"] = [](const Json&) {
    Json themes = Json::array();
    for (const auto& o : kThemeOptions)
      themes.push_back({{"id", o.id},
                        {"name", o.name},
                        {"hint", o.hint},
                        {"inspiration", o.inspiration},
                        {"swatch", {o.swatch[0], o.swatch[1], o.swatch[2]}},
                        {"themeColor", o.themeColor},
                        {"colorScheme", o.colorScheme}});
    Json sizes = Json::array();
    for (const auto& o : kSizeOptions)
      sizes.push_back(
          {{"id", o.id}, {"label", o.label}, {"baseFontPx", o.baseFontPx}, {"drawingScale", o.drawingScale}});
    return Json{{"themes", themes},
                {"sizes", sizes},
                {"defaults", settingsToJson(Settings{})},
                {"key", kSettingsKey},
                {"staticThemeColor", kStaticThemeColor}};
  };
}

}  // namespace veydra::core::settings
