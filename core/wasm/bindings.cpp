// The WebAssembly surface of the core: the named operations of core/api over
// JSON texts. Exceptions never leave this file; callApiText answers errors as
// ok-false documents.
//
// Two doors to the same table: `call` takes and answers JavaScript strings,
// `callBytes` takes and leaves UTF-8 in the module's memory
// (core/wasm/memory_crossing.h). The interface uses the second: arguments and
// answers of many megabytes (an import plan, every stored row) cross it
// several times faster.
#include <emscripten/bind.h>

#include <cstdint>
#include <string>

#include "core/api/api.h"
#include "core/wasm/memory_crossing.h"

namespace {

namespace wasm = veydra::core::wasm;

std::string call(const std::string& name, const std::string& argsJson) {
  return veydra::core::callApiText(name, argsJson);
}

std::uintptr_t callBytes(const std::string& name, std::uintptr_t args, std::size_t length) {
  wasm::CallerBytes bytes(args, length);
  return wasm::keepAnswer(veydra::core::callApiText(name, bytes.view()));
}

}  // namespace

EMSCRIPTEN_BINDINGS(veydra_core) {
  emscripten::function("call", &call);
  emscripten::function("callBytes", &callBytes);
  emscripten::function("answerLength", &wasm::answerLength);
}
