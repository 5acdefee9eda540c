// The four predictions a build ships, each with source choices that point at
// built-in records, and the version tag that says which set this is. Seeding
// merges them once per tag.
//
//   builtinPredictions()[0].prediction.id == "pred.mxcvjr4m3"   (dlt 9 10 12 14 18 / 11 12)
//   builtinPredictions()[0].choices->find("special-1") → "stress.builtin.1189"
//   kBuiltinPredictionsTag == "4-fc99a068"
#pragma once

#include <string_view>
#include <vector>

#include "core/predictions/prediction.h"

namespace veydra::core::datasets {

// Prediction count, a hyphen and eight hexadecimal digits; changed whenever
// the shipped predictions change, so that a new set is merged once more.
inline constexpr std::string_view kBuiltinPredictionsTag = "4-fc99a068";

// The shipped predictions in their order, as merge items: every item carries
// its choices. The fc prediction keeps its flat numbers as they were entered.
const std::vector<predictions::MergeItem>& builtinPredictions();

}  // namespace veydra::core::datasets
