/*
 * Picks the words for a hit status from the table row of the asking place, and lists a reading's
 * numbers with the marks the screens need. Both work from a finished SourceReading or HitStatus
 * and parse no source text themselves.
 */
#include "core/vocabulary/hit_display.h"

#include "core/vocabulary/display_formats.h"

namespace veydra::core::vocabulary {
namespace {

std::string withPosition(std::string_view pattern, int position) {
  std::string out(pattern);
  // A pattern without the mark comes back unchanged.
  if (std::size_t at = out.find("{k}"); at != std::string::npos) out.replace(at, 3, std::to_string(position));
  return out;
}

}  // namespace

const HitWording& hitWording(HitPlace place) {
  for (const auto& w : kHitWordings)
    if (w.place == place) return w;
  return kHitWordings[0];
}

std::optional<HitPlace> hitPlaceFromKey(std::string_view key) {
  for (const auto& w : kHitWordings)
    if (w.key == key) return w.place;
  return std::nullopt;
}

HitText hitStatusText(HitPlace place, const HitStatus& status) {
  const HitWording& w = hitWording(place);
  switch (status.kind) {
    case HitStatus::Kind::kRole:
      // A role hit that carries no role leaves the switch and reads as a miss.
      if (status.role) return {std::string(numberRoleInfo(*status.role).label), std::string(w.roleTitle)};
      break;
    case HitStatus::Kind::kPosition:
      return {withPosition(w.position, status.position), withPosition(w.positionTitle, status.position)};
    case HitStatus::Kind::kMiss: break;
  }
  return {std::string(w.miss), std::string(w.missTitle)};
}

std::vector<DrawnNumber> drawnNumbers(const SourceReading& reading, std::optional<int> shu) {
  std::vector<DrawnNumber> out;
  out.reserve(reading.numbers.size());
  for (std::size_t k = 0; k < reading.numbers.size(); ++k) {
    int n = reading.numbers[k];
    // With five front numbers, index 5 starts the back part. Without front numbers, nothing is
    // marked as a start.
    out.push_back({n, pad2(n), shu && *shu == n, !reading.front.empty() && k == reading.front.size()});
  }
  return out;
}

}  // namespace veydra::core::vocabulary
