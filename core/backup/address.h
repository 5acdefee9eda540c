// Where the backup client sends its requests: the service address built from
// the build's endpoint, and the platform segment of the paths (the version
// segment is core/common/version_segment.h, with LeadingV::kEitherCase).
//
//   backupAddress("http://b.example/kqp-backup/?x=1", "upload/v1.1.0/pc")
//       == {ok, "https://b.example/kqp-backup/upload/v1.1.0/pc"}
//   backupAddress("https://b.example/kqp-backup", "latest/v1.1.0/pc", "owl-fox-0a…")
//       == {ok, "https://b.example/kqp-backup/latest/v1.1.0/pc?token=owl-fox-0a…"}
//   platformSegment(false) == "pc"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/common/result.h"

namespace veydra::core::backup {

inline constexpr std::string_view kNotHttps = "备份主地址必须使用 HTTPS";
inline constexpr std::string_view kBadEndpoint = "备份主地址不是有效的网址";

// The address of `subPath` below `endpoint`: the scheme becomes https (only
// for the schemes a browser lets one switch, http and https among them), every
// trailing "/" of the path goes, "/" and the sub-path are appended, and query
// and fragment are dropped; with a token the query is `token=<token>`,
// percent-encoded. Fails with kBadEndpoint for a text that is not an absolute
// URL with a host, and with kNotHttps when the result is still not https (an
// endpoint such as "mailto:…" or "file:…").
Result<std::string> backupAddress(std::string_view endpoint, std::string_view subPath,
                                  std::optional<std::string_view> token = std::nullopt);

// "app" inside a phone application, "pc" everywhere else.
std::string_view platformSegment(bool phoneApp);

}  // namespace veydra::core::backup
