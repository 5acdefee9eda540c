// The import validation over the file's text itself: the text crosses as one
// string instead of inside a JSON argument document, which would cost a second
// parse of the whole file. Answers the api envelope as text.
#include <emscripten/bind.h>

#include <exception>
#include <string>

#include "core/common/json.h"
#include "core/exchange/exchange_json.h"

namespace {

using veydra::core::Json;

std::string parseImportTextOf(const std::string& text, const std::string& optionsJson) {
  try {
    auto options = veydra::core::parseJson(optionsJson);
    auto plan = veydra::core::exchange::parseImportText(
        text, veydra::core::exchange::importOptionsFromJson(options ? *options : Json::object()));
    return veydra::core::toCompactJson(Json{{"ok", true}, {"value", veydra::core::exchange::importPlanToJson(plan)}});
  } catch (const std::exception& e) {
    return veydra::core::toCompactJson(Json{{"ok", false}, {"error", e.what()}});
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(veydra_exchange) { emscripten::function("parseImportTextOf", &parseImportTextOf); }
