// What the service accepts as a name before anything reaches storage: the
// version and platform segments of the backup paths, editor file names, lock
// holders and the base path. Names are only ever bound as SQL parameters; these
// checks keep nonsense out of the file list, not SQL out of the database.
//
//   isFileName("backup-v1_1_0-pc-20261206-120000123") == true
//   isFileName("../etc") == false;  isFileName(std::string(65, 'a')) == false
//   isVersionSegment("v1.1.0") == true;  isVersionSegment("v1/../x") == false
//   backupFileName("v1.1.0", "pc", 1796558400123) == "backup-v1_1_0-pc-20261206-120000123"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veydra::service {

inline constexpr std::size_t kMaxFileNameLength = 64;

// Letters A–Z and a–z, digits, "_" and "-", 1 to 64 characters.
bool isFileName(std::string_view name);

// "v" or "V" optional, then 1 to 31 of letters, digits, ".", "_" and "-",
// starting with a letter or digit and without "..".
bool isVersionSegment(std::string_view segment);

// "pc" or "app", the only platforms the client sends.
bool isPlatformSegment(std::string_view segment);

// 1 to 64 code points of valid UTF-8 without control characters: the lock
// holder ids of the editor page ("张三#1a2b").
bool isHolder(std::string_view holder);

// "/" followed by segments of letters, digits, "_" and "-" separated by "/",
// without a trailing "/" ("" is the root).
bool isBasePath(std::string_view path);

// The editor file name of a backup stored at `storedAtMs` (UTC): "backup-",
// the version with "." turned into "_", the platform, the date and the time
// with milliseconds. `suffix` > 0 appends "-<suffix>" for a second upload in the
// same millisecond. The result is cut to 64 characters before the suffix.
std::string backupFileName(std::string_view version, std::string_view platform, std::int64_t storedAtMs,
                           int suffix = 0);

}  // namespace veydra::service
