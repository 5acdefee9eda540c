// veydra-cli check, export and import against real files in a temporary
// folder: what each prints, its exit status, and what is on disk afterwards.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/json.h"

namespace {

namespace fs = std::filesystem;
using veydra::core::Json;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ExchangeCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("veydra-exchange-cli-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

  CliRun run(const std::vector<std::string>& words) {
    std::string command = "TZ=Asia/Shanghai " + quoted(VEYDRA_CLI_PATH);
    for (const auto& w : words) command += " " + quoted(w);
    fs::path errFile = dir_ / "stderr.txt";
    command += " 2>" + quoted(errFile.string());
    CliRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = slurp(errFile);
    return r;
  }

  fs::path dir_;
};

struct CheckCase {
  std::string note;
  std::string text;
  int status;
  std::string firstLine;
};

TEST_F(ExchangeCli, CheckPrintsTheSummaryAndAnswersWhetherTheFileIsOk) {
  const std::vector<CheckCase> cases = {
      {"a good file", R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1}]})", 0,
       "共 1 条，全部可用。"},
      {"warnings only", R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1,"symbols":["独角兽"]}]})",
       0, "共 1 条，全部可用（1 处提示）。"},
      {"a bad row", R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":"7a"},{"content":"b","shu":2}]})",
       1, "共 2 条：可用 1 条，有问题 1 处。"},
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

TEST_F(ExchangeCli, CheckJsonIsThePlanWithCountsInsteadOfRows) {
  CliRun r = run({"check", write("in.json", R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1},{"shu":1}],
      "predictions":[{"id":"p","type":"hk","flat":[1,2,3,4,5,6],"special":[7],"created_at":"2026-01-01T00:00:00Z"}]})"),
                  "--json"});
  EXPECT_EQ(r.status, 1);
  Json plan = Json::parse(r.out);
  EXPECT_EQ(plan, Json::parse(R"({"ok":false,"total":2,"valid":1,"predictions":1,
      "errors":[{"row":2,"field":"content","level":"error","code":"content_missing","message":"缺少内容（content）。"}],
      "warnings":[],"summary":"共 2 条，推算 1 组：可用 1 条，有问题 1 处。"})"));
}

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
  EXPECT_EQ(run({"check", "a.json", "b.json"}).status, 2);
  EXPECT_EQ(run({"check", "a.json", "--strict"}).status, 2);
}

}  // namespace
