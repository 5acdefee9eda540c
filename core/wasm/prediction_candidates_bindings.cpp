// The candidate records of prediction numbers as a class of the WebAssembly
// module: the records are read once per load of the prediction screen, then a
// detail view asks for all of its numbers in one call without sending them again.
// Every method answers {"ok":true,"value":…} or {"ok":false,"error":…} as text.
#include <emscripten/bind.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/common/json.h"
#include "core/predictions/candidates.h"
#include "core/predictions/predictions_json.h"

namespace {

using veydra::core::Json;
namespace predictions = veydra::core::predictions;

template <class F>
std::string answer(F&& body) {
  try {
    return veydra::core::toCompactJson(Json{{"ok", true}, {"value", body()}});
  } catch (const std::exception& e) {
    return veydra::core::toCompactJson(Json{{"ok", false}, {"error", e.what()}});
  }
}

Json parsed(const std::string& text) {
  std::string error;
  auto value = veydra::core::parseJson(text, &error);
  if (!value) throw std::invalid_argument("arguments are not JSON: " + error);
  return *value;
}

class PredictionCandidatesHandle {
 public:
  // [{slot, role, number, records: [{i, time}]}], time the full time of
  // occurred_at or null.
  std::string ofPrediction(const std::string& predictionJson) const {
    return answer([&] {
      if (!index_) throw std::logic_error("no records loaded");
      return predictions::slotCandidatesJson(*index_, predictions::predictionFromJson(parsed(predictionJson)));
    });
  }

  // The records as packed fields (see candidateRowsOfPacked): no JSON per record.
  std::string loadPacked(const std::u16string& packed) {
    return answer([&] {
      index_ = std::make_unique<predictions::CandidateIndex>(predictions::candidateRowsOfPacked(packed));
      return Json(index_->size());
    });
  }

  int size() const { return index_ ? static_cast<int>(index_->size()) : 0; }

 private:
  std::unique_ptr<predictions::CandidateIndex> index_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(veydra_prediction_candidates) {
  emscripten::class_<PredictionCandidatesHandle>("PredictionCandidates")
      .constructor<>()
      .function("loadPacked", &PredictionCandidatesHandle::loadPacked)
      .function("ofPrediction", &PredictionCandidatesHandle::ofPrediction)
      .function("size", &PredictionCandidatesHandle::size);
}
