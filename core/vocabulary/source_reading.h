// Reading a record's free-text source against its number. A source is either
// a classified number in role form ("澳术平码 05": a type word, a role word and
// one number) or a whole draw ("澳门 01.02.03.04.05.06.07": a run of dotted
// numbers near a type word). The reading is never stored; a record's type and
// role are derived from it every time.
//
//   auto r = parseSource("澳门 01.02.03.04.05.06.07", 7);
//   r->type == "澳术"; r->front == {1,2,3,4,5,6}; r->back == {7}; r->hitIndex == 6
//   parseSource("平码05", 5) == std::nullopt   (no type word)
//
// Only the first 120 UTF-16 code units of a source are read, and positions are
// counted in those units, so the native and the WebAssembly builds agree with
// the interface's idea of a text. Any byte sequence is accepted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_role.h"

namespace veydra::core::vocabulary {

inline constexpr std::size_t kSourceReadUnits = 120;

struct SourceReading {
  std::string type;  // the type label ("澳术"), not the key: map it with typeKeyOf
  std::string draw;  // the text shown as the draw
  std::vector<int> numbers;
  std::vector<int> front;  // the numbers that count as flat
  std::vector<int> back;   // the numbers that count as special
  std::optional<int> hitIndex;
  std::optional<NumberRole> role;  // set for a role-form source only

  bool operator==(const SourceReading&) const = default;
};

// The reading of `source` (UTF-8) against the record's number `shu`, or nullopt
// when the text names no usable type and numbers. A null or empty source, and a
// shu of nullopt (never a hit), are fine.
std::optional<SourceReading> parseSource(std::optional<std::string_view> source, std::optional<int> shu);

// The role a reading gives its record: the named role of a role-form reading;
// for a draw, flat or special by where the hit lies; nullopt for a miss or for
// no reading.
std::optional<NumberRole> readingRole(const std::optional<SourceReading>& reading);

// How a reading relates to its record's number, for the screens that show it:
// a miss, a hit of the named role ("特码"), or a hit at a 1-based position of a
// draw ("第{k}位").
struct HitStatus {
  enum class Kind { kMiss, kRole, kPosition };
  Kind kind = Kind::kMiss;
  std::optional<NumberRole> role;  // set for kRole
  int position = 0;                // set for kPosition
};
HitStatus hitStatus(const std::optional<SourceReading>& reading);

// The canonical role-form text: composeSource(kAomen, kFlat, 5) == "澳术平码 05".
std::string composeSource(LotteryType type, NumberRole role, long long number);

}  // namespace veydra::core::vocabulary
