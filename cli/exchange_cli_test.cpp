// veydra-cli check, export and import against real files in a temporary
// folder: what each prints, its exit status, and what is on disk afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/testing/run_cli.h"
#include "core/common/json.h"
#include "storage/data_folder_lock.h"

namespace {

namespace fs = std::filesystem;
using veydra::cli::testing::CliRun;
using veydra::cli::testing::slurp;
using veydra::core::Json;

// Runs the exchange commands one after another on files written into the fixture's folder and
// compares their output, status and the resulting files. One store text is shared by the export
// and import tests, and comparing store.json with it byte for byte is how a test proves that
// nothing was written. Within a test the order matters: the import steps work on what the previous
// step left, so their expected counts build on each other.
class ExchangeCli : public veydra::cli::testing::CliFolderTest {
 protected:
  // The fixed zone makes local times predictable on any machine: 00:30 UTC in the store is
  // exported as 08:30.
  CliRun run(const std::vector<std::string>& words) { return veydra::cli::testing::runCli(words, "Asia/Shanghai"); }
};

// `firstLine` is compared without its line break; the rest of the output is left to other tests.
struct CheckCase {
  std::string note;
  std::string text;
  int status;
  std::string firstLine;
};

TEST_F(ExchangeCli, CheckPrintsTheSummaryAndAnswersWhetherTheFileIsOk) {
  // Only errors turn the status to 1. An unknown symbol is a warning and keeps 0, while a `shu` of
  // "7a" makes its row unusable and gives 1 even though the other row is fine.
  const std::vector<CheckCase> cases = {
      {"a good file", R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1}]})", 0,
       "共 1 条，全部可用。"},
      {"warnings only",
       R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1,"symbols":["独角兽"]}]})", 0,
       "共 1 条，全部可用（1 处提示）。"},
      {"a bad row",
       R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":"7a"},{"content":"b","shu":2}]})", 1,
       "共 2 条：可用 1 条，有问题 1 处。"},
      {"not JSON", "{", 1, "文件不是有效的 JSON，无法读取。"},
      {"a store file", R"({"format":"kq-almanac-store","version":1,"records":[],"tags":[]})", 1,
       "这不是本应用的导入文件（format 应为「kq-almanac-kb」，实际是「kq-almanac-store」）。"},
  };
  for (const auto& c : cases) {
    CliRun r = run({"check", write("in.json", c.text)});
    EXPECT_EQ(r.status, c.status) << c.note << "\n" << r.out << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.firstLine) << c.note;
  }
}

// The whole output is compared, which pins the order as well: the error of row 1 comes first, then
// the warnings, with the one about the whole file ahead of row 2. Rows count from 1, and the last
// column shows the value as JSON, so "7a" keeps its quotes.
TEST_F(ExchangeCli, CheckListsEveryIssueWithRowFieldLevelCodeMessageAndValue) {
  CliRun r = run({"check", write("in.json", R"({"format":"kq-almanac-kb","version":1,"predictions":3,
      "records":[{"content":"a","shu":"7a"},{"content":"b","shu":2,"symbols":["独角兽"]}]})")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "共 2 条：可用 1 条，有问题 1 处。\n"
            "位置\t字段\t级别\t代码\t说明\t值\n"
            "第 1 条\tshu\terror\tshu_invalid\t术（数）必须是 0–100 之间的整数。\t\"7a\"\n"
            "整个文件\tpredictions\twarn\tpredictions_ignored\t推算数据格式不对（应是数组），已忽略。\n"
            "第 2 条\tsymbols\twarn\tsymbols_unknown\t象库里没有这些象，已跳过：独角兽\t[\"独角兽\"]\n");
}

// The second record has no content, so 1 of 2 is valid and the error names row 2. `predictions` is
// a count here, not the list from the input.
TEST_F(ExchangeCli, CheckJsonIsThePlanWithCountsInsteadOfRows) {
  CliRun r = run(
      {"check", write("in.json", R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1},{"shu":1}],
      "predictions":[{"id":"p","type":"hk","flat":[1,2,3,4,5,6],"special":[7],"created_at":"2026-01-01T00:00:00Z"}]})"),
       "--json"});
  EXPECT_EQ(r.status, 1);
  Json plan = Json::parse(r.out);
  // Parsed values are compared, so spacing in the output doesn't matter.
  EXPECT_EQ(plan, Json::parse(R"({"ok":false,"total":2,"valid":1,"predictions":1,
      "errors":[{"row":2,"field":"content","level":"error","code":"content_missing","message":"缺少内容（content）。"}],
      "warnings":[],"summary":"共 2 条，推算 1 组：可用 1 条，有问题 1 处。"})"));
}

// Opens with three unreadable inputs, a folder, invalid UTF-8 and a missing path, which all answer
// 1 and explain themselves on the error stream.
TEST_F(ExchangeCli, CheckOfAFileThatCannotBeReadSaysWhyAndUsageErrorsAnswerTwo) {
  CliRun folder = run({"check", dir_.string()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "veydra-cli: 读取文件失败：Is a directory (os error 21)\n");
  CliRun invalid = run({"check", write("bad.json", "{\"format\":\"\xff\"}")});
  EXPECT_EQ(invalid.status, 1);
  EXPECT_NE(invalid.err.find("读取文件失败："), std::string::npos) << invalid.err;
  CliRun missing = run({"check", (dir_ / "nope.json").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "veydra-cli: 读取文件失败：No such file or directory (os error 2)\n");
  EXPECT_EQ(run({"check"}).status, 2);
  // The test never creates a.json, so a 2 instead of a 1 shows that the arguments are judged
  // before the file is opened.
  EXPECT_EQ(run({"check", "a.json", "b.json"}).status, 2);
  EXPECT_EQ(run({"check", "a.json", "--strict"}).status, 2);
}

// Each oddity has a purpose: the source has blanks around it, tag.gone has no entry in `tags`, one
// time is precise to the minute, and rec.t is deleted and has nulls in its optional fields.
const char* kStore = R"({"format":"kq-almanac-store","version":1,"records":[
  {"id":"rec.a","content":"门口两只喜鹊","source":" 澳术平码 12 ","shu":12,"occurred_at":"2026-10-24T00:30:00.000Z","occurred_precision":"minute","derivation":"数了两遍","tag_ids":["tag.1","tag.gone"],"symbol_ids":["sym.028"],"gua_ids":["hx.0003"],"created_at":"2026-01-01T00:00:00.000Z","updated_at":"2026-01-01T00:00:00.000Z","deleted_at":null},
  {"id":"rec.t","content":"删掉的","source":null,"shu":3,"occurred_at":null,"occurred_precision":"day","derivation":null,"tag_ids":[],"symbol_ids":[],"gua_ids":[],"created_at":"2026-01-01T00:00:00.000Z","updated_at":"2026-02-01T00:00:00.000Z","deleted_at":"2026-02-01T00:00:00.000Z"}],
 "tags":[{"id":"tag.1","name":"鸟","color":null,"created_at":"2026-01-01T00:00:00.000Z"}],"updated_at":"2026-02-01T00:00:00.000Z"})";

TEST_F(ExchangeCli, ExportWritesTheDocumentOfTheDataFolderWithoutPredictions) {
  fs::create_directories(dir_ / "data");
  write("data/store.json", kStore);
  CliRun r = run({"export", "--data-dir", (dir_ / "data").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  Json doc = Json::parse(r.out);
  EXPECT_EQ(doc["format"], "kq-almanac-kb");
  EXPECT_EQ(doc["app_version"], "v1.1.0");
  // The blanks around the source are gone, and the text has moved into a list that the record
  // points to by id.
  EXPECT_EQ(doc["sources"], Json::parse(R"([{"id":"src.001","text":"澳术平码 12"}])"));
  // Ids become names: tag.1 turns into its tag's name, while tag.gone, which has none, is exported
  // as the id itself. The deleted record is kept along with its deletion time, and fields that
  // were null are left out.
  EXPECT_EQ(doc["records"], Json::parse(R"([
    {"id":"rec.a","content":"门口两只喜鹊","source_id":"src.001","shu":12,"tags":["鸟","tag.gone"],"symbols":["马"],
     "guas":["水雷屯"],"date":"2026-10-24 08:30","derivation":"数了两遍"},
    {"id":"rec.t","content":"删掉的","shu":3,"tags":[],"symbols":[],"guas":[],"deleted_at":"2026-02-01T00:00:00.000Z"}])"));
  EXPECT_FALSE(doc.contains("predictions"));
  // The remark about predictions goes to the error stream, so standard output remains pure JSON.
  EXPECT_NE(r.err.find("推算"), std::string::npos) << r.err;

  // -o writes the same text, two-space indented as the program saves it.
  CliRun toFile = run({"export", "--data-dir", (dir_ / "data").string(), "-o", (dir_ / "out.json").string()});
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  Json saved = Json::parse(slurp(dir_ / "out.json"));
  // The export time may differ between the two runs, so it is levelled before everything else is
  // compared.
  saved["exported_at"] = doc["exported_at"];
  EXPECT_EQ(saved, doc);
  // The first 30 characters reach exactly to the comma after the format value, enough to show the
  // indentation and the leading key.
  EXPECT_EQ(slurp(dir_ / "out.json").substr(0, 30), "{\n  \"format\": \"kq-almanac-kb\",");
}

TEST_F(ExchangeCli, ExportOfAnEmptyFolderIsAnEmptyDocumentAndAnUnusableStoreFails) {
  fs::create_directories(dir_ / "empty");
  CliRun empty = run({"export", "--data-dir", (dir_ / "empty").string()});
  ASSERT_EQ(empty.status, 0) << empty.err;
  Json doc = Json::parse(empty.out);
  EXPECT_EQ(doc["records"], Json::array());
  // With no records there are no sources, and the key is omitted instead of holding an empty list.
  EXPECT_FALSE(doc.contains("sources"));

  fs::create_directories(dir_ / "bad");
  write("bad/store.json", "{");
  // This folder has no backup to fall back on, so the export fails with the loading error and
  // doesn't pass off a broken store as an empty one.
  CliRun bad = run({"export", "--data-dir", (dir_ / "bad").string()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "veydra-cli: 桌面数据文件 不是有效的 JSON\n");
  EXPECT_EQ(run({"export", "extra"}).status, 2);
  EXPECT_EQ(run({"export", "-o"}).status, 2);
}

TEST_F(ExchangeCli, ImportMergesAndReplacesThroughTheAtomicSaveAndDryRunWritesNothing) {
  fs::path data = dir_ / "data";
  fs::create_directories(data);
  write("data/store.json", kStore);
  std::string in = write("in.json", R"({"format":"kq-almanac-kb","version":1,"records":[
      {"id":"rec.a","content":"门口两只喜鹊","shu":12,"date":"2026-10-24","tags":["鸟"]},
      {"id":"rec.t","content":"删掉的","shu":3},
      {"content":"新的一条","shu":5,"tags":["新"]},
      {"content":"坏的","shu":"x"}]})");

  // The four rows cover each outcome: rec.a changes and is updated, rec.t matches and is
  // unchanged, the row without an id is added, and the one with `shu` "x" is refused without
  // stopping the others. The 2 existing records plus 1 new one give the 3 announced.
  CliRun dry = run({"import", in, "--mode", "merge", "--data-dir", data.string(), "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out,
            "共 4 条：可用 3 条，有问题 1 处。\n第 4 条：术（数）必须是 0–100 之间的整数。\n"
            "新增 1 条 · 更新 1 条 · 未变 1 条 · 保留原有 2 条（导入后共 3 条）。\n新建标签 1 "
            "个。\n试运行：没有写入任何文件。\n");
  EXPECT_EQ(slurp(data / "store.json"), kStore);
  EXPECT_FALSE(fs::exists(data / "store.json.bak"));

  CliRun merge = run({"import", in, "--mode", "merge", "--data-dir", data.string()});
  ASSERT_EQ(merge.status, 0) << merge.err;
  Json store = Json::parse(slurp(data / "store.json"));
  // ASSERT, because the lines below index the records and would make no sense with fewer.
  ASSERT_EQ(store["records"].size(), 3u);
  // A date without a time is stored as noon UTC. It isn't converted from the local zone, which
  // would have given 04:00.
  EXPECT_EQ(store["records"][0]["occurred_at"], "2026-10-24T12:00:00.000Z");
  // The tag is matched by name to the existing tag.1, and the dangling tag.gone disappears because
  // the imported row lists its own tags.
  EXPECT_EQ(store["records"][0]["tag_ids"], Json::array({"tag.1"}));
  EXPECT_EQ(store["records"][1]["deleted_at"], "2026-02-01T00:00:00.000Z");  // never revived
  EXPECT_EQ(store["records"][2]["content"], "新的一条");
  EXPECT_EQ(store["tags"].size(), 2u);
  // The previous valid store is the backup, as after any save of the program.
  EXPECT_EQ(slurp(data / "store.json.bak"), kStore);

  // Starts from the merged store, hence 3 records cleared; the same three usable rows are then
  // imported.
  CliRun replace = run({"import", in, "--mode", "replace", "--data-dir", data.string()});
  ASSERT_EQ(replace.status, 0) << replace.err;
  EXPECT_NE(replace.out.find("清空原有 3 条，导入 3 条。"), std::string::npos) << replace.out;
  store = Json::parse(slurp(data / "store.json"));
  EXPECT_EQ(store["records"].size(), 3u);
  // Unlike the merge, a replacement takes the row as the file has it, and without a deletion time
  // there rec.t is live again.
  EXPECT_TRUE(store["records"][1]["deleted_at"].is_null());
  EXPECT_EQ(store["tags"].size(), 2u);
}

TEST_F(ExchangeCli, ImportRefusesWhileTheProgramHoldsTheDataFolder) {
  fs::path data = dir_ / "data";
  fs::create_directories(data);
  write("data/store.json", kStore);
  std::string in = write("in.json", R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"新","shu":1}]})");
  {
    // The lock lasts as long as `held`, so the inner block decides when the folder becomes free.
    // The name given here is expected back in the refusal.
    auto held = veydra::storage::DataFolderLock::acquire(data, "Veydra");
    ASSERT_TRUE(held.ok) << held.error;
    CliRun refused = run({"import", in, "--mode", "merge", "--data-dir", data.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("没有写入："), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("Veydra"), std::string::npos) << refused.err;
    EXPECT_EQ(slurp(data / "store.json"), kStore);
    // A dry run only reads, and may run beside the program.
    EXPECT_EQ(run({"import", in, "--mode", "merge", "--data-dir", data.string(), "--dry-run"}).status, 0);
  }
  // The same command succeeds once the block has ended, so the lock alone caused the refusal. Two
  // stored records and one new one make 3, which also confirms that the dry run added nothing.
  EXPECT_EQ(run({"import", in, "--mode", "merge", "--data-dir", data.string()}).status, 0);
  EXPECT_EQ(Json::parse(slurp(data / "store.json"))["records"].size(), 3u);
}

// `words` leaves out --data-dir, which the loop appends to every case.
struct ImportRefusal {
  std::string note;
  std::vector<std::string> words;
  int status;
};

TEST_F(ExchangeCli, ImportOfNothingUsableOrWithBadUsageWritesNothing) {
  fs::path data = dir_ / "data";
  fs::create_directories(data);
  write("data/store.json", kStore);
  std::string refusedFile = write("refused.json", R"({"format":"kq-almanac-kb","version":2,"records":[]})");
  std::string good = write("good.json",
                           R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"新","shu":1}]})");
  const std::vector<ImportRefusal> cases = {
      {"a file refused as a whole", {"import", refusedFile, "--mode", "merge"}, 1},
      {"no mode", {"import", good}, 2},
      {"an unknown mode", {"import", good, "--mode", "append"}, 2},
      {"no file", {"import", "--mode", "merge"}, 2},
      {"a missing file", {"import", (dir_ / "nope.json").string(), "--mode", "merge"}, 1},
  };
  // Copied by value, since the words are extended and the table is const.
  for (auto c : cases) {
    c.words.insert(c.words.end(), {"--data-dir", data.string()});
    CliRun r = run(c.words);
    EXPECT_EQ(r.status, c.status) << c.note << "\n" << r.out << r.err;
    EXPECT_EQ(slurp(data / "store.json"), kStore) << c.note;
  }
  // A store.json the program would pass over for its backup is not replaced.
  write("data/store.json", "{");
  write("data/store.json.bak", kStore);
  // good.json is a valid file and the arguments are complete, so the 1 comes from the state of the
  // folder alone.
  CliRun fallback = run({"import", good, "--mode", "merge", "--data-dir", data.string()});
  EXPECT_EQ(fallback.status, 1);
  EXPECT_EQ(slurp(data / "store.json"), "{");
}

}  // namespace
