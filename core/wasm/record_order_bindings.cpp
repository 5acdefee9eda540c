// Rules over a whole record list without sending the rows as JSON: the
// interface hands one packed UTF-16 text (see core/records/record_order.h) and
// gets "ok:<answer>" or "error:<message>" back. Exceptions stay here.
#include <emscripten/bind.h>

#include <exception>
#include <string>

#include "core/common/json.h"
#include "core/records/day_precision.h"
#include "core/records/record_order.h"

namespace {

std::string positionsAnswer(const std::vector<std::size_t>& order) {
  std::string out = "ok:";
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i) out.push_back(',');
    out += std::to_string(order[i]);
  }
  return out;
}

std::string liveRecordOrderPacked(const std::u16string& packed) {
  try {
    return positionsAnswer(veydra::core::records::liveOrderOfPacked(packed));
  } catch (const std::exception& e) {
    return std::string("error:") + e.what();
  }
}

std::string recordOrderPacked(const std::u16string& packed) {
  try {
    return positionsAnswer(veydra::core::records::standardOrderOfPacked(packed));
  } catch (const std::exception& e) {
    return std::string("error:") + e.what();
  }
}

// "ok:" + [[position, new occurred_at], …] for the rows the day repair rewrites.
std::string dayPrecisionRepairsPacked(const std::u16string& packed) {
  try {
    veydra::core::Json out = veydra::core::Json::array();
    for (auto& [row, noon] : veydra::core::records::dayPrecisionRepairsOfPacked(packed))
      out.push_back(veydra::core::Json::array({row, noon}));
    return "ok:" + veydra::core::toCompactJson(out);
  } catch (const std::exception& e) {
    return std::string("error:") + e.what();
  }
}

}  // namespace

EMSCRIPTEN_BINDINGS(veydra_record_order) {
  emscripten::function("recordOrderPacked", &recordOrderPacked);
  emscripten::function("liveRecordOrderPacked", &liveRecordOrderPacked);
  emscripten::function("dayPrecisionRepairsPacked", &dayPrecisionRepairsPacked);
}
