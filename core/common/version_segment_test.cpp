#include "core/common/version_segment.h"

#include <gtest/gtest.h>

namespace veydra::core {
namespace {

TEST(VersionSegment, EachUseKeepsItsOwnLeadingLetters) {
  struct Case {
    std::string_view version, lowercase, eitherCase;
  };
  const Case cases[] = {
      {"1.1.0", "v1.1.0", "v1.1.0"},
      {"v1.1.0", "v1.1.0", "v1.1.0"},
      {"V1", "vV1", "V1"},  // the one version on which the uses part
      {"", "v", "v"},
      {"vv2", "vv2", "vv2"},  // only the first letter is looked at
      {"1.0-v", "v1.0-v", "v1.0-v"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(versionSegment(c.version, LeadingV::kLowercase), c.lowercase) << c.version;
    EXPECT_EQ(versionSegment(c.version, LeadingV::kEitherCase), c.eitherCase) << c.version;
  }
}

}  // namespace
}  // namespace veydra::core
