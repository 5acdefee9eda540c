// The one answer form of every call into the WebAssembly module, as JSON text:
// {"ok":true,"value":…} or {"ok":false,"error":"…"}. Exceptions end here and
// never reach JavaScript.
//
//   envelopeText([] { return Json(3); }) == R"({"ok":true,"value":3})"
#pragma once

#include <exception>
#include <string>

#include "core/api/api.h"
#include "core/common/json.h"

namespace veydra::core::wasm {

template <class F>
std::string envelopeText(F&& body) {
  try {
    return toCompactJson(Json{{"ok", true}, {"value", body()}});
  } catch (const std::exception& e) {
    return toCompactJson(Json{{"ok", false}, {"error", failureText(e)}});
  }
}

}  // namespace veydra::core::wasm
