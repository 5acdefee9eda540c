// The eight trigram symbols with their lines, and the ring in which the ring
// emblem places the trigrams. Lines run bottom first; 1 is solid, 0 broken.
// Angles are in degrees, 0 pointing right and growing clockwise on screen.
//
//   trigramLines("☲") == {1, 0, 1};  trigramLines("x") == {0, 0, 0}
//   kTrigramRing[0].name == "离"; kTrigramRing[0].angle == -90   (the top)
//   trigramCells()[0] == {"离", {1, 0, 1}, 0, 1}                 (top row, middle column)
#pragma once

#include <array>
#include <string_view>

namespace veydra::core::vocabulary {

using TrigramLines = std::array<int, 3>;

struct TrigramSymbol {
  std::string_view symbol;  // "☰"
  TrigramLines lines;
};

inline constexpr std::array<TrigramSymbol, 8> kTrigramSymbols = {{
    {"☰", {1, 1, 1}},
    {"☱", {1, 1, 0}},
    {"☲", {1, 0, 1}},
    {"☳", {1, 0, 0}},
    {"☴", {0, 1, 1}},
    {"☵", {0, 1, 0}},
    {"☶", {0, 0, 1}},
    {"☷", {0, 0, 0}},
}};

struct TrigramRingPlace {
  std::string_view name;  // "离"
  TrigramLines lines;
  int angle;
};

inline constexpr std::array<TrigramRingPlace, 8> kTrigramRing = {{
    {"离", {1, 0, 1}, -90},
    {"坤", {0, 0, 0}, -45},
    {"兑", {1, 1, 0}, 0},
    {"乾", {1, 1, 1}, 45},
    {"坎", {0, 1, 0}, 90},
    {"艮", {0, 0, 1}, 135},
    {"震", {1, 0, 0}, 180},
    {"巽", {0, 1, 1}, 225},
}};

// A place of the ring as one of the eight outer cells of a 3 × 3 square, as
// the palace mark draws the ring: rows and columns 0–2 from the top left, the
// centre (1, 1) left free. The cell is the ring's direction from the centre.
struct TrigramCell {
  std::string_view name;
  TrigramLines lines;
  int row;
  int column;

  bool operator==(const TrigramCell&) const = default;
};
std::array<TrigramCell, 8> trigramCells();

// The lines of a trigram symbol; an unknown symbol reads as three broken lines.
TrigramLines trigramLines(std::string_view symbol);

}  // namespace veydra::core::vocabulary
