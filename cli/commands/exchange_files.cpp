/*
 * Supplies the import commands with the file text and validation options they pass to the parser,
 * and gives the current time as text. Failures come back as results with a ready message, so
 * callers only print them.
 */
#include "cli/commands/exchange_files.h"

#include <cerrno>
#include <chrono>

#include "core/common/time.h"
#include "core/knowledge/knowledge_base.h"
#include "storage/store_service.h"

namespace veydra::cli {

core::Result<std::string> readImportFile(const std::string& path) {
  // The same read as the desktop's open dialog: strict UTF-8, the system's words.
  auto read = storage::readUtf8File(storage::systemFileIo(), path);
  switch (read.kind) {
    case storage::TextRead::Kind::kText: return core::Result<std::string>::success(std::move(read.text));
    // This kind is reported separately from kFailed, so the system's words for ENOENT are looked
    // up here.
    case storage::TextRead::Kind::kMissing:
      return core::Result<std::string>::failure("读取文件失败：" + storage::systemErrorText(ENOENT));
    case storage::TextRead::Kind::kFailed: break;
  }
  return core::Result<std::string>::failure("读取文件失败：" + read.error);
}

core::exchange::ImportOptions builtInImportOptions() {
  const auto& kb = core::knowledge::knowledgeLookups();
  core::exchange::ImportOptions options;
  options.knownSymbols.emplace(kb.knownSymbols().begin(), kb.knownSymbols().end());
  options.knownGuas.emplace(kb.knownGuas().begin(), kb.knownGuas().end());
  // Callers that need the same instant later can read it back from the options.
  options.nowIso = nowIso();
  return options;
}

std::string nowIso() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return core::formatIsoTimestamp(ms.count());
}

}  // namespace veydra::cli
