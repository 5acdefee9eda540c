// The upload check: the core's import validation decides what an export
// document is. A file it refuses as a whole is refused with its summary; rows
// it would skip on import are kept, since a backup must hold everything the
// client sent.
#include <algorithm>
#include <string>

#include "core/exchange/import_plan.h"
#include "service/document_check.h"

namespace veydra::service {

DocumentCheck checkUpload(std::string_view text) {
  std::string error;
  auto parsed = core::parseJson(text, &error);
  if (!parsed) return {false, "文件不是有效的 JSON：" + error, 0};
  const core::exchange::ImportPlan plan = core::exchange::buildImportPlan(*parsed, {});
  const bool wholeFileRefused = std::any_of(plan.errors.begin(), plan.errors.end(),
                                            [](const auto& issue) { return issue.row == 0; });
  if (wholeFileRefused) return {false, plan.summary, 0};
  return {true, {}, liveRecordCount(*parsed)};
}

}  // namespace veydra::service
