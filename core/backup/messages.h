// The texts the backup client writes about a request: the message of an HTTP
// error status, and the cuts of failure messages kept in the state and handed
// back as a run's reason. Lengths are in Unicode code points.
//
//   httpErrorMessage(503, "busy") == "HTTP 503 · busy";  httpErrorMessage(502, "") == "HTTP 502"
//   cutText("备份失败", 2) == "备份"
//   uploadedName(R"({"name":"b-20261206"})") == "b-20261206";  uploadedName("<html>") == nullopt
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veydra::core::backup {

inline constexpr std::size_t kResponseTextLength = 120;
inline constexpr std::size_t kStoredErrorLength = 160;
inline constexpr std::size_t kReasonLength = 120;

// The first `maxCodePoints` code points of `text` (all of it when shorter).
std::string cutText(std::string_view text, std::size_t maxCodePoints);

// "HTTP {status}", followed by " · " and the first 120 code points of the
// response text when that text is not empty.
std::string httpErrorMessage(long status, std::string_view responseText);

// The failure message as the run hands it back (120 code points).
std::string failureReason(std::string_view message);

// The `name` text of an upload answer; nullopt when the body is not a JSON
// object or has no text `name` (an unreadable body counts as an empty object).
std::optional<std::string> uploadedName(std::string_view responseText);

}  // namespace veydra::core::backup
