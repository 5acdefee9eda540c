// How the screens show a reading against its record's number: each place's
// words for the hit status, and the drawn numbers with the record's own marked
// and "---" before the first back number. Every place reads its text here; the
// interface fetches the table once and fills it per row without a core call.
//
//   hitStatusText(HitPlace::kList, {HitStatus::Kind::kPosition, {}, 7}) == {"第7位", "号码排序第 7 位"}
//   hitStatusText(HitPlace::kDetail, {}).text == "不在中奖号码内"
//   drawnNumbers(*parseSource("大乐透 01.02.03.04.05.06.07", 6), 6)[5] == {6, "06", true, true}
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/vocabulary/source_reading.h"

namespace veydra::core::vocabulary {

enum class HitPlace {
  kList,       // list rows and search hits: a chip with a tooltip
  kWorkbench,  // the workbench table and drawer
  kDetail,     // the record screen's kind line
  kCli,        // veydra-cli reading
};

// One place's words. A role hit reads as the role's label everywhere; in the
// position texts "{k}" stands for the 1-based position in the draw.
struct HitWording {
  HitPlace place;
  std::string_view key;  // "list"
  std::string_view miss;
  std::string_view missTitle;  // the tooltip; "" where the place shows none
  std::string_view roleTitle;
  std::string_view position;
  std::string_view positionTitle;
};

inline constexpr std::array<HitWording, 4> kHitWordings = {{
    {HitPlace::kList, "list", "未中", "未在中奖号码", "未在中奖号码", "第{k}位", "号码排序第 {k} 位"},
    {HitPlace::kWorkbench, "workbench", "未中", "", "", "排序第 {k} 位", ""},
    {HitPlace::kDetail, "detail", "不在中奖号码内", "", "", "号码排序第 {k} 位", ""},
    {HitPlace::kCli, "cli", "未中", "", "", "第{k}位", ""},
}};

// Stands between the last front and the first back number of a drawn list.
inline constexpr std::string_view kBackSeparator = "---";

const HitWording& hitWording(HitPlace place);
// The exact key of a place ("list"); anything else answers nullopt.
std::optional<HitPlace> hitPlaceFromKey(std::string_view key);

struct HitText {
  std::string text;
  std::string title;  // "" where the place shows no tooltip

  bool operator==(const HitText&) const = default;
};
HitText hitStatusText(HitPlace place, const HitStatus& status);

struct DrawnNumber {
  int n = 0;
  std::string text;        // through pad2
  bool hit = false;        // equals the record's number (every occurrence)
  bool backStart = false;  // the first back number after front ones: "---" stands before it

  bool operator==(const DrawnNumber&) const = default;
};
// The reading's numbers in order, as every screen lists them.
std::vector<DrawnNumber> drawnNumbers(const SourceReading& reading, std::optional<int> shu);

}  // namespace veydra::core::vocabulary
