// The import validation over the file's text itself: the text crosses as its
// own bytes instead of inside a JSON argument document, which would cost a
// second parse of the whole file. Answers the api envelope, left in memory
// (core/wasm/memory_crossing.h).
#include <emscripten/bind.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/json.h"
#include "core/exchange/exchange_json.h"
#include "core/wasm/envelope.h"
#include "core/wasm/memory_crossing.h"

namespace {

namespace core = veydra::core;

std::uintptr_t parseImportTextBytes(std::uintptr_t text, std::size_t length, const std::string& optionsJson) {
  core::wasm::CallerBytes bytes(text, length);
  return core::wasm::keepAnswer(core::wasm::envelopeText([&] {
    auto options = core::parseJson(optionsJson);
    auto plan = core::exchange::parseImportText(
        bytes.view(), core::exchange::importOptionsFromJson(options ? *options : core::Json::object()));
    return core::exchange::importPlanToJson(plan);
  }));
}

}  // namespace

EMSCRIPTEN_BINDINGS(veydra_exchange) { emscripten::function("parseImportTextBytes", &parseImportTextBytes); }
