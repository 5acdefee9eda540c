// Several versions of the web build can share one origin (/kqalm/latest/,
// /kqalm/v1.0.3/); the deployment suffix keeps their databases and some local
// keys apart. The desktop serves from the root and gets no suffix.
//
//   keySuffixOfPath("/kqalm/latest/", "v1.1.0") == "--v1.1.0"
//   keySuffixOfPath("/kqalm/v1.0.3/index.html", "v1.1.0") == "--v1.0.3"
//   keySuffixOfPath("/kqalm/v1.0.3", "v1.1.0") == ""
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veydra::core::records {

// The suffix for a page path; nullopt (no page) answers "". A latest page
// takes the version segment that keeps only a lowercase "v".
std::string keySuffixOfPath(const std::optional<std::string>& path, std::string_view version);

}  // namespace veydra::core::records
