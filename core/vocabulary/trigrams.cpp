#include "core/vocabulary/trigrams.h"

namespace veydra::core::vocabulary {

TrigramLines trigramLines(std::string_view symbol) {
  for (const auto& t : kTrigramSymbols)
    if (t.symbol == symbol) return t.lines;
  return {0, 0, 0};
}

std::array<TrigramCell, 8> trigramCells() {
  // Per eighth of a turn clockwise from pointing right: the step to the cell.
  static constexpr int kColumnStep[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  static constexpr int kRowStep[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  std::array<TrigramCell, 8> out{};
  for (std::size_t i = 0; i < kTrigramRing.size(); ++i) {
    const TrigramRingPlace& p = kTrigramRing[i];
    int eighth = ((p.angle % 360 + 360) % 360) / 45;
    out[i] = {p.name, p.lines, 1 + kRowStep[eighth], 1 + kColumnStep[eighth]};
  }
  return out;
}

}  // namespace veydra::core::vocabulary
