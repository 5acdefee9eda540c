// Access to the shared vocabulary fixture table for the native tests.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/common/json.h"
#include "core/tests/fixtures.h"

namespace veydra::core::vocabulary_testing {

inline const Json& table(const char* name) {
  static const Json fixture = testing::loadFixture("vocabulary.json");
  return fixture.at(name);
}

// A row's source: "source" as it stands, or "sourceParts" [[text, times], …]
// for texts whose length is the point of the row.
inline std::optional<std::string> sourceOf(const Json& row) {
  if (row.contains("sourceParts")) {
    std::string s;
    for (const auto& part : row["sourceParts"])
      for (int i = 0; i < part[1].get<int>(); ++i) s += part[0].get<std::string>();
    return s;
  }
  if (row["source"].is_null()) return std::nullopt;
  return row["source"].get<std::string>();
}

using testing::ScopedTimeZone;

}  // namespace veydra::core::vocabulary_testing
