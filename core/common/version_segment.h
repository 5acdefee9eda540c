// The application version as a segment of paths and keys, with a leading "v".
// Uses differ in which first letter already counts as that "v": the web
// build's deployment suffix keeps a lowercase one only, while the backup paths,
// the backup state key and the settings screen keep "v" or "V".
//
//   versionSegment("1.1.0", LeadingV::kLowercase) == "v1.1.0"
//   versionSegment("V2", LeadingV::kLowercase) == "vV2"
//   versionSegment("V2", LeadingV::kEitherCase) == "V2"
#pragma once

#include <string>
#include <string_view>

namespace veydra::core {

enum class LeadingV {
  kLowercase,   // only "v" is kept
  kEitherCase,  // "v" and "V" are kept
};

std::string versionSegment(std::string_view version, LeadingV kept);

}  // namespace veydra::core
