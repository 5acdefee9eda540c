// What the service takes as a document: an upload must be an export document
// (format kq-almanac-kb) that the import validation does not refuse as a
// whole; an editor save or create must at least be an object of that format
// with a records list, since the editor may hold a file without records yet.
//
//   checkUpload(R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"鸟","shu":3}]})")
//       == {ok, liveRecords 1}
//   checkUpload("[]").error == "文件内容不是一份有效的导入数据（应该是一个 JSON 对象）。"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/common/json.h"

namespace veydra::service {

struct DocumentCheck {
  bool ok = false;
  std::string error;             // the refusal, for the 400 answer
  std::int64_t liveRecords = 0;  // rows that are objects and not deleted
};

DocumentCheck checkUpload(std::string_view text);
DocumentCheck checkEditorContent(const core::Json& content);

// The records the file list shows for a document.
std::int64_t liveRecordCount(const core::Json& document);

// The document a file created without content starts with.
core::Json emptyDocument(std::int64_t nowMs);

}  // namespace veydra::service
