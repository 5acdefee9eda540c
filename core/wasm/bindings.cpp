// The WebAssembly surface of the core: the named operations of core/api over
// JSON texts. Exceptions never leave this file; callApiText answers errors as
// ok-false documents.
#include <emscripten/bind.h>

#include "core/api/api.h"

namespace {

std::string call(const std::string& name, const std::string& argsJson) {
  return veydra::core::callApiText(name, argsJson);
}

}  // namespace

EMSCRIPTEN_BINDINGS(veydra_core) { emscripten::function("call", &call); }
