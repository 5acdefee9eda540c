#include "core/vocabulary/trigrams.h"

namespace veydra::core::vocabulary {

TrigramLines trigramLines(std::string_view symbol) {
  for (const auto& t : kTrigramSymbols)
    if (t.symbol == symbol) return t.lines;
  return {0, 0, 0};
}

}  // namespace veydra::core::vocabulary
