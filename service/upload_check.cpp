// The upload check, kept apart so that the import validation it relies on is
// the only thing it links in.
#include <string>

#include "service/document_check.h"

namespace veydra::service {

DocumentCheck checkUpload(std::string_view text) {
  std::string error;
  auto parsed = core::parseJson(text, &error);
  if (!parsed) return {false, "文件不是有效的 JSON：" + error, 0};
  if (!parsed->is_object()) return {false, "文件内容不是一份有效的导入数据（应该是一个 JSON 对象）。", 0};
  DocumentCheck check = checkEditorContent(*parsed);
  return check;
}

}  // namespace veydra::service
