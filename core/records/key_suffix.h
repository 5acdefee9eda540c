// Several versions of the web build can share one origin (/kqalm/latest/,
// /kqalm/v1.0.3/); the deployment suffix keeps their databases and some local
// keys apart. The desktop serves from the root and gets no suffix.
//
//   versionSegment("1.1.0") == "v1.1.0"
//   keySuffixOfPath("/kqalm/latest/", "v1.1.0") == "--v1.1.0"
//   keySuffixOfPath("/kqalm/v1.0.3/index.html", "v1.1.0") == "--v1.0.3"
//   keySuffixOfPath("/kqalm/v1.0.3", "v1.1.0") == ""
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veydra::core::records {

// `version` when it already begins with a lowercase "v", else "v" + version.
std::string versionSegment(std::string_view version);

// The suffix for a page path; nullopt (no page) answers "".
std::string keySuffixOfPath(const std::optional<std::string>& path, std::string_view version);

}  // namespace veydra::core::records
