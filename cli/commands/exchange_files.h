// What check, export and import share: reading an export file as the program
// reads a picked file, and the validation options the import screen passes.
#pragma once

#include <string>

#include "core/common/result.h"
#include "core/exchange/import_plan.h"

namespace veydra::cli {

// The file's text, read as strict UTF-8; on failure "读取文件失败：{reason}".
core::Result<std::string> readImportFile(const std::string& path);

// The knowledge base's names and the current instant.
core::exchange::ImportOptions builtInImportOptions();

// The current instant as an ISO UTC text.
std::string nowIso();

}  // namespace veydra::cli
