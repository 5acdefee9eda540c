/*
 * Checks theme and size ids against the header's option tables and converts Settings to and from
 * stored JSON text. Parsing starts from the defaults and overwrites a member only once its id is
 * found, so a parsed result names known options.
 */
#include "core/settings/settings.h"

#include "core/common/json.h"

namespace veydra::core::settings {

const ThemeOption* findTheme(std::string_view id) {
  for (const auto& t : kThemeOptions)
    if (t.id == id) return &t;
  return nullptr;
}

const SizeOption* findSize(std::string_view id) {
  for (const auto& s : kSizeOptions)
    if (s.id == id) return &s;
  return nullptr;
}

Settings parseSettings(std::optional<std::string_view> stored) {
  Settings result;
  if (!stored || stored->empty()) return result;
  auto parsed = parseJson(*stored);
  // An array, string or number can parse too, but the member lookups below need an object.
  if (!parsed || !parsed->is_object()) return result;
  // Each member falls back on its own: a bad theme keeps a good size.
  if (auto it = parsed->find("theme"); it != parsed->end() && it->is_string() && findTheme(it->get<std::string>()))
    result.theme = it->get<std::string>();
  if (auto it = parsed->find("size"); it != parsed->end() && it->is_string() && findSize(it->get<std::string>()))
    result.size = it->get<std::string>();
  return result;
}

std::string formatSettings(const Settings& settings) {
  return toCompactJson(Json{{"theme", settings.theme}, {"size", settings.size}});
}

}  // namespace veydra::core::settings
