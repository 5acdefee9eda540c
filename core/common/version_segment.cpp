/*
 * Adds "v" unless the first letter already counts as one under `kept`; an empty version gives "v".
 */
#include "core/common/version_segment.h"

namespace veydra::core {

std::string versionSegment(std::string_view version, LeadingV kept) {
  bool has = !version.empty() && (version.front() == 'v' || (kept == LeadingV::kEitherCase && version.front() == 'V'));
  return has ? std::string(version) : "v" + std::string(version);
}

}  // namespace veydra::core
