// The source labels of the built-in records: one for every number of every
// lottery type and role, in the order of the type table, flat numbers before
// special ones, each the text composeSource writes for it.
//
//   sourceLabels().size() == 292
//   sourceLabels()[0].id == "src.001"; sourceLabels()[0].text == "澳术平码 01"
//   sourceLabelText("src.230") == "福术特码 01";  sourceLabelText("src.293") == std::nullopt
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_role.h"

namespace veydra::core::datasets {

struct SourceLabel {
  std::string id;  // "src." and three digits
  vocabulary::LotteryType type;
  vocabulary::NumberRole role;
  int number;
  std::string text;  // "澳术平码 01"
};

// The whole table, built once on first use.
const std::vector<SourceLabel>& sourceLabels();

// The label with this id, or nullptr for any other text.
const SourceLabel* findSourceLabel(std::string_view id);

// The text of the label with this id, or nullopt.
std::optional<std::string> sourceLabelText(std::string_view id);

}  // namespace veydra::core::datasets
