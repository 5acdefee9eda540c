/*
 * Judges whether JSON from the editor can be stored as a document, counts its live records and
 * builds the empty document for new files. The checks go from the outside in, so the first fault
 * found decides the message.
 */
#include "service/document_check.h"

#include "core/common/time.h"
#include "core/common/utf.h"

namespace veydra::service {
namespace {

constexpr std::string_view kFormat = "kq-almanac-kb";

DocumentCheck refused(std::string message) { return {false, std::move(message), 0}; }

}  // namespace

std::int64_t liveRecordCount(const core::Json& document) {
  auto it = document.find("records");
  if (it == document.end() || !it->is_array()) return 0;
  std::int64_t count = 0;
  for (const auto& row : *it) {
    if (!row.is_object()) continue;
    auto deletedAt = row.find("deleted_at");
    // A deleted_at that is blank after trimming, or not a string, leaves the row live.
    if (deletedAt != row.end() && deletedAt->is_string() && !core::trimJs(deletedAt->get<std::string>()).empty())
      continue;
    auto deleted = row.find("deleted");
    // Only a real boolean true counts, so "deleted": 1 is still live.
    if (deleted != row.end() && deleted->is_boolean() && deleted->get<bool>()) continue;
    ++count;
  }
  return count;
}

DocumentCheck checkEditorContent(const core::Json& content) {
  if (!content.is_object()) return refused("内容应该是一个 JSON 对象");
  auto format = content.find("format");
  // The type is tested before the text is read, as reading a number as a string would throw.
  if (format == content.end() || !format->is_string() || format->get<std::string>() != kFormat)
    return refused("内容不是Veydra的导出文件（format 应为「kq-almanac-kb」）");
  auto records = content.find("records");
  if (records == content.end() || !records->is_array()) return refused("内容缺少记录列表（records 应该是一个数组）");
  return {true, {}, liveRecordCount(content)};
}

core::Json emptyDocument(std::int64_t nowMs) {
  return core::Json{{"format", kFormat},
                    {"version", 1},
                    {"exported_at", core::formatIsoTimestamp(nowMs)},
                    {"records", core::Json::array()}};
}

}  // namespace veydra::service
