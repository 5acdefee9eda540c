// The texts storage puts in front of a system error, for the steps other
// programs also name: doctor predicts what the store commands would answer and
// must word it the same way.
//
//   std::string(kCreateDataFolderFailed) + systemErrorText(EACCES)
//     == "创建应用数据目录失败：Permission denied (os error 13)"
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace veydra::storage {

inline constexpr std::string_view kCreateDataFolderFailed = "创建应用数据目录失败：";

// "读取 <path> 失败：<error>", the answer for a file that exists but cannot be read.
inline std::string readFailedText(const std::filesystem::path& path, std::string_view error) {
  return "读取 " + path.string() + " 失败：" + std::string(error);
}

}  // namespace veydra::storage
