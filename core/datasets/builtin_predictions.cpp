/*
 * Holds the shipped predictions as a table built in code and hands it out by reference. Each entry
 * pairs a prediction with the records chosen for its slots, and item() turns the two into one
 * merge item. The record ids are plain text that nothing here checks against the built-in records,
 * so a renamed row must be followed by hand.
 */
#include "core/datasets/builtin_predictions.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace veydra::core::datasets {
namespace {

using predictions::MergeItem;
using predictions::Prediction;
using predictions::Slots;

// Takes the prediction by value, so the braces in the table build it in place and it is moved on.
// Slots not listed are not set, such as flat-1 of the fc entry.
MergeItem item(Prediction p, std::initializer_list<std::pair<const char*, const char*>> choices) {
  Slots slots;
  for (const auto& [slot, record] : choices) slots.set(slot, record);
  return {std::move(p), std::move(slots)};
}

}  // namespace

const std::vector<MergeItem>& builtinPredictions() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<MergeItem> items = {
      item({"pred.mxcvjr4m3", "dlt", {9, 10, 12, 14, 18}, {11, 12}, "2026-12-07T06:13:31.030Z"},
           {{"special-0", "stress.builtin.1183"}, {"special-1", "stress.builtin.1189"}}),
      item(
          {"pred.mxcviznu2", "fc", {1, 20, 21, 23, 22, 2}, {12}, "2026-12-07T06:12:55.434Z"},
          {{"flat-0", "stress.builtin.0796"}, {"flat-2", "stress.builtin.0881"}, {"special-0", "stress.builtin.0980"}}),
      item({"pred.mxcvhy2m1", "hk", {12, 13, 14, 17, 21, 22}, {23}, "2026-12-07T06:12:06.717Z"},
           {{"flat-0", "stress.builtin.0448"},
            {"flat-1", "stress.builtin.0451"},
            {"flat-2", "stress.builtin.0454"},
            {"flat-3", "stress.builtin.0465"},
            {"flat-5", "stress.builtin.0483"}}),
      item({"pred.mxbuui571", "aomen", {2, 3, 4, 5, 6, 10}, {12}, "2026-12-06T13:06:06.811Z"},
           {{"flat-0", "stress.builtin.0005"},
            {"flat-1", "stress.builtin.0012"},
            {"flat-2", "stress.builtin.0013"},
            {"flat-3", "stress.builtin.0017"},
            {"flat-4", "stress.builtin.0020"},
            {"flat-5", "stress.builtin.0038"},
            {"special-0", "stress.builtin.0245"}}),
  };
  return items;
}

}  // namespace veydra::core::datasets
