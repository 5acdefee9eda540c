// veydra-cli kb against real files in a temporary folder: the shipped document
// verifies with OpenSSL's digest, and the integrity rows shared with the
// interface give the same states.
#include <gtest/gtest.h>

#include <string>

#include "cli/testing/run_cli.h"
#include "core/knowledge/knowledge_base.h"
#include "core/tests/fixtures.h"

namespace veydra::cli {
namespace {

using core::Json;
using testing::CliRun;

// Checks the digest and the canonical text of knowledge documents by running the kb command on the
// shipped document and on altered copies of it. Each copy starts from a fresh knowledgeDocument(),
// gets one kind of change, is written to the fixture's folder and handed over by path. Content can
// therefore change without touching the tests, as the expected digest is read from the document
// itself.
class KbCommand : public testing::CliFolderTest {
 protected:
  CliRun run(const std::vector<std::string>& words) { return testing::runCli(words); }
};

std::string shippedChecksum() { return core::knowledge::knowledgeDocument()["checksum"].get<std::string>(); }

// Without a path the command verifies the built-in document.
TEST_F(KbCommand, ShippedDocumentVerifies) {
  CliRun r = run({"kb", "verify"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "ok " + shippedChecksum() + "\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(KbCommand, IntegrityRowsOfTheSharedTable) {
  Json rows = core::testing::loadFixture("knowledge.json")["integrity"];
  int index = 0;
  for (const Json& row : rows) {
    Json doc = core::knowledge::knowledgeDocument();
    std::string checksum = doc["checksum"];
    // A row without this key matches none of the edits below and leaves the stored digest alone.
    std::string edit = row.value("checksum", "");
    std::string upper = checksum;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // `upper` has its prefix in capitals too, so the 7 characters of "sha256:" are cut off and put
    // back in lower case; only the hex digits differ.
    if (edit == "upper") doc["checksum"] = "sha256:" + upper.substr(7);
    if (edit == "trailing-blank") doc["checksum"] = checksum + " ";
    if (edit == "upper-trailing") doc["checksum"] = "sha256:" + upper.substr(7) + " \t\n";
    // The last digit becomes 0, or 1 if it was 0 already, so the digest is certain to differ.
    if (edit == "last-digit")
      doc["checksum"] = checksum.substr(0, checksum.size() - 1) + (checksum.back() == '0' ? "1" : "0");
    // Alters one field of the content and keeps the stored digest, so the computed one has to
    // reveal the change.
    if (row.contains("change")) {
      const Json& c = row["change"];
      doc["content"][c["table"].get<std::string>()][c["row"].get<std::size_t>()][c["field"].get<std::string>()] =
          c["value"];
    }
    std::string path = write("doc" + std::to_string(index++) + ".json", doc.dump(1));
    CliRun r = run({"kb", "verify", path});
    if (row["expected"] == "ok") {
      EXPECT_EQ(r.status, 0) << row["note"] << r.out;
      EXPECT_TRUE(r.out.starts_with("ok sha256:")) << r.out;
    } else {
      EXPECT_EQ(r.status, 1) << row["note"] << r.out;
      EXPECT_TRUE(r.out.starts_with("mismatch\n")) << r.out;
      // Both digests are shown.
      EXPECT_NE(r.out.find("stored:   " + doc["checksum"].get<std::string>()), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("computed: sha256:"), std::string::npos) << r.out;
    }
  }
}

// Removing one entry also spoils the digest, yet the message expected is the count, 71 in place of
// 72, on the error stream.
TEST_F(KbCommand, BrokenDocumentReportsItsLoadCheck) {
  Json doc = core::knowledge::knowledgeDocument();
  doc["content"]["gua"].erase(doc["content"]["gua"].begin());
  CliRun r = run({"kb", "verify", write("short.json", doc.dump())});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("公共知识库 gua 应为 72 条，实际 71"), std::string::npos) << r.err;
}

TEST_F(KbCommand, CanonicalOfAFile) {
  CliRun r = run({"kb", "canonical", write("v.json", "{ \"b\": 1.0, \"a\": [true, null], \"Z\": -0.0 }")});
  EXPECT_EQ(r.status, 0) << r.out;
  // Keys are sorted by byte value, so "Z" (0x5A) precedes "a" (0x61); 1.0 loses its fraction and
  // -0.0 its sign.
  EXPECT_EQ(r.out, "{\"Z\":0,\"a\":[true,null],\"b\":1}\n");
  EXPECT_EQ(r.err, "");

  CliRun bad = run({"kb", "canonical", write("bad.json", "{\"a\":")});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("parse error"), std::string::npos) << bad.err;

  // 100000 nested arrays must come back unchanged, so the path from reading to writing can't spend
  // call stack on each level.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  CliRun d = run({"kb", "canonical", write("deep.json", deep)});
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.out, deep + "\n");
  EXPECT_EQ(d.err, "");
}

TEST_F(KbCommand, UsageErrors) {
  EXPECT_EQ(run({"kb"}).status, 2);
  EXPECT_EQ(run({"kb", "canonical"}).status, 2);
  EXPECT_EQ(run({"kb", "frobnicate"}).status, 2);
  // The arguments are well formed here and only the file is missing, hence 1 and not 2.
  EXPECT_EQ(run({"kb", "canonical", (dir_ / "missing.json").string()}).status, 1);
}

}  // namespace
}  // namespace veydra::cli
