/*
 * Splits a page path at its slashes and derives the suffix from the first two parts, or answers an
 * empty one.
 */
#include "core/records/key_suffix.h"

#include <vector>

#include "core/common/version_segment.h"

namespace veydra::core::records {

std::string keySuffixOfPath(const std::optional<std::string>& path, std::string_view version) {
  if (!path) return {};
  std::string_view p = *path;
  if (!p.empty() && p.front() == '/') p.remove_prefix(1);
  std::vector<std::string_view> parts;
  // A trailing slash yields an empty last part: "/kqalm/latest/" becomes "kqalm", "latest" and "".
  for (std::size_t start = 0;;) {
    std::size_t slash = p.find('/', start);
    parts.push_back(p.substr(start, slash == std::string_view::npos ? p.npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (parts.size() < 2 || parts[0] != "kqalm") return {};
  std::string_view second = parts[1];
  if (second.starts_with("latest")) return "--" + versionSegment(version, LeadingV::kLowercase);
  bool versioned = second.size() >= 2 && second[0] == 'v' && second[1] >= '0' && second[1] <= '9';
  // A third part, even an empty one, proves a slash follows the version, so "/kqalm/v1.0.3/" gets
  // a suffix.
  if (versioned && parts.size() > 2) return "--" + std::string(second);
  return {};
}

}  // namespace veydra::core::records
