// The user's appearance choice: one of four themes and one of four text sizes,
// kept as a small JSON text under a fixed local key. Reading never fails: any
// member that is missing or not one of the known ids falls back to its
// default, and a text that does not parse gives both defaults.
//
//   parseSettings(R"({"theme":"neon","size":"xlarge"})") == {"shouhui", "xlarge"}
//   formatSettings({"pu", "normal"}) == R"({"theme":"pu","size":"normal"})"
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace veydra::core::settings {

struct Settings {
  std::string theme = "shouhui";
  std::string size = "normal";
  bool operator==(const Settings&) const = default;
};

struct ThemeOption {
  std::string_view id;
  std::string_view name;
  std::string_view hint;
  std::string_view inspiration;
  std::array<std::string_view, 3> swatch;  // background, ink, accent
  std::string_view themeColor;             // the window's / system bar's colour hint
  std::string_view colorScheme;            // "light" or "dark"
};

struct SizeOption {
  std::string_view id;
  std::string_view label;
  int baseFontPx;
  double drawingScale;
};

// In the order the settings screen shows them; the first is the default.
inline constexpr std::array<ThemeOption, 4> kThemeOptions = {{
    {"shouhui",
     "手绘黑白",
     "白纸 · 铅笔素描",
     "手稿 / 白描 / 铅笔素描",
     {"#FFFFFF", "#14120F", "#5C574E"},
     "#FFFFFF",
     "light"},
    {"jin",
     "碑帖金石",
     "深墨 · 朱印",
     "碑拓 / 金石篆刻 / 朱砂印",
     {"#0B0908", "#E8DCC6", "#B5322A"},
     "#0B0908",
     "dark"},
    {"zhi", "宣纸朱墨", "纸色 · 墨字", "宣纸 / 毛笔 / 朱砂批注", {"#FBF7EE", "#26211A", "#A8392C"}, "#EAE2D2", "light"},
    {"pu",
     "术数图谱",
     "夜蓝 · 金线",
     "古代术数图录 / 星图 / 金线",
     {"#0F1826", "#E6EAF2", "#C9A227"},
     "#080E17",
     "dark"},
}};

inline constexpr std::array<SizeOption, 4> kSizeOptions = {{
    {"normal", "标准", 18, 1.0},
    {"large", "大", 20, 1.06},
    {"xlarge", "特大", 22, 1.12},
    {"xxlarge", "超大", 24, 1.18},
}};

// The document's static theme colour, before any settings are applied.
inline constexpr std::string_view kStaticThemeColor = "#FFFFFF";

// The local key; the same in every build (the early page script reads it by name).
inline constexpr std::string_view kSettingsKey = "kq-almanac.settings";

// Nullptr when `id` is not a theme id (exact, case-sensitive).
const ThemeOption* findTheme(std::string_view id);
const SizeOption* findSize(std::string_view id);

// Reads the stored text; nullopt (no stored value) and "" give the defaults.
Settings parseSettings(std::optional<std::string_view> stored);

// The stored form: {"theme":…,"size":…}, in this order.
std::string formatSettings(const Settings& settings);

}  // namespace veydra::core::settings
