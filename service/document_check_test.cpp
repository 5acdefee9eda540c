/*
 * Runs uploads and editor content through the document checks, comparing the verdict, the message
 * and the count of live records. Texts that are empty or cut off must be refused like wrong
 * formats.
 */
#include "service/document_check.h"

#include <gtest/gtest.h>

namespace veydra::service {
namespace {

TEST(DocumentCheck, UploadsMustBeExportDocuments) {
  struct Case {
    std::string text;
    bool ok;
    std::string error;
    std::int64_t live;
  } cases[] = {
      {R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"鸟","shu":3},{"content":"x","shu":1,"deleted_at":"2026-01-01T00:00:00.000Z"},{"content":"y","shu":2,"deleted":true}]})",
       true, "", 1},
      {"[]", false, "文件内容不是一份有效的导入数据（应该是一个 JSON 对象）。", 0},
      {R"({"format":"kq-almanac-store","version":1,"records":[]})", false, "", 0},
      {R"({"format":"kq-almanac-kb","version":1})", false, "", 0},
      {"{\"format\":", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DocumentCheck check = checkUpload(c.text);
    EXPECT_EQ(check.ok, c.ok);
    // An empty expected error means the wording is left open; a refusal must still carry some
    // message.
    if (!c.error.empty()) {
      EXPECT_EQ(check.error, c.error);
    }
    if (!c.ok) {
      EXPECT_FALSE(check.error.empty());
    }
    // In the accepted case two of three rows are deleted, one by each marker, leaving 1.
    EXPECT_EQ(check.liveRecords, c.live);
  }
}

TEST(DocumentCheck, EditorFilesMayHaveNoRecordsYet) {
  // What a new file starts with must itself pass the editor check.
  EXPECT_TRUE(checkEditorContent(emptyDocument(0)).ok);
  EXPECT_EQ(emptyDocument(0).at("exported_at"), "1970-01-01T00:00:00.000Z");
  EXPECT_FALSE(checkEditorContent(core::Json::array()).ok);
  EXPECT_FALSE(checkEditorContent(core::Json{{"format", "kq-almanac-kb"}, {"records", 3}}).ok);
}

}  // namespace
}  // namespace veydra::service
