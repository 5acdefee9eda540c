// Rules over a whole record list without sending the rows as JSON: the
// interface hands one packed UTF-16 text (see core/records/record_order.h) and
// gets the usual answer envelope back.
#include <emscripten/bind.h>

#include <string>

#include "core/common/json.h"
#include "core/records/day_precision.h"
#include "core/records/record_order.h"
#include "core/wasm/envelope.h"

namespace {

using veydra::core::Json;
using veydra::core::wasm::envelopeText;

// Positions of the packed rows in the standard order.
std::string recordOrderPacked(const std::u16string& packed) {
  return envelopeText([&] { return Json(veydra::core::records::standardOrderOfPacked(packed)); });
}

// Positions of the live rows (tombstones and unusable rows left out) in the standard order.
std::string liveRecordOrderPacked(const std::u16string& packed) {
  return envelopeText([&] { return Json(veydra::core::records::liveOrderOfPacked(packed)); });
}

// [[position, new occurred_at], …] for the rows the day repair rewrites.
std::string dayPrecisionRepairsPacked(const std::u16string& packed) {
  return envelopeText([&] {
    Json out = Json::array();
    for (auto& [row, noon] : veydra::core::records::dayPrecisionRepairsOfPacked(packed))
      out.push_back(Json::array({row, noon}));
    return out;
  });
}

}  // namespace

EMSCRIPTEN_BINDINGS(veydra_record_order) {
  emscripten::function("recordOrderPacked", &recordOrderPacked);
  emscripten::function("liveRecordOrderPacked", &liveRecordOrderPacked);
  emscripten::function("dayPrecisionRepairsPacked", &dayPrecisionRepairsPacked);
}
