// The standard order over a whole record list without JSON: the interface
// hands one packed UTF-16 text (see core/records/record_order.h) and gets the
// positions back as "ok:3,0,1,2" or "error:<message>". Exceptions stay here.
#include <emscripten/bind.h>

#include <exception>
#include <string>

#include "core/records/record_order.h"

namespace {

std::string recordOrderPacked(const std::u16string& packed) {
  try {
    auto order = veydra::core::standardOrderOfPacked(packed);
    std::string out = "ok:";
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i) out.push_back(',');
      out += std::to_string(order[i]);
    }
    return out;
  } catch (const std::exception& e) {
    return std::string("error:") + e.what();
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(veydra_record_order) {
  emscripten::function("recordOrderPacked", &recordOrderPacked);
}
