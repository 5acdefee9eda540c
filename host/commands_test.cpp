#include "host/commands.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "host/testing/loopback_server.h"
#include "storage/testing/temp_dir.h"

namespace veydra::host {
namespace {

using core::Json;

class ScriptedDialogs : public DialogPort {
 public:
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> seen;  // "open|title|filters" / "save|title|name|filters"
  std::function<void(std::optional<std::string>)> pending;
  bool holdAnswer = false;

  static std::string describe(const std::vector<FileFilter>& filters) {
    std::string s;
    for (const auto& f : filters) {
      s += f.name + ":";
      for (const auto& e : f.extensions) s += e + ",";
    }
    return s;
  }
  void answer(std::function<void(std::optional<std::string>)> done) {
    auto a = answers.front();
    answers.pop_front();
    if (holdAnswer) pending = [done, a](std::optional<std::string>) { done(a); };
    else done(a);
  }
  void openFile(const std::string& title, const std::vector<FileFilter>& filters,
                std::function<void(std::optional<std::string>)> done) override {
    seen.push_back("open|" + title + "|" + describe(filters));
    answer(std::move(done));
  }
  void saveFile(const std::string& title, const std::string& name, const std::vector<FileFilter>& filters,
                std::function<void(std::optional<std::string>)> done) override {
    seen.push_back("save|" + title + "|" + name + "|" + describe(filters));
    answer(std::move(done));
  }
};

class CommandsTest : public ::testing::Test {
 protected:
  Answer call(const std::string& command, Json args, std::optional<std::string> body = std::nullopt) {
    Answer got;
    bool answered = false, finished = false;
    runner.run(
        command, args, std::move(body),
        [&](Answer a) {
          got = std::move(a);
          answered = true;
        },
        [&] { finished = true; });
    EXPECT_TRUE(answered) << command;
    EXPECT_TRUE(finished) << command;
    return got;
  }

  storage::testing::TempDir tmp;
  storage::StoreService store{tmp.path() / "data"};
  HttpClient http{AllowList::parse("")};
  ScriptedDialogs dialogs;
  std::vector<std::function<void()>> posted;
  CommandRunner runner{store, http, dialogs, [this](std::function<void()> t) { posted.push_back(t); }};
};

TEST_F(CommandsTest, StoreCommandsAnswerTextNullOrTheServiceError) {
  EXPECT_EQ(call("load_store", Json::object()).kind, Answer::Kind::kNull);
  EXPECT_EQ(call("save_store", {{"json", "[1]"}}).kind, Answer::Kind::kNull);
  EXPECT_EQ(call("save_store", Json::object(), std::string("[2]")).kind, Answer::Kind::kNull);
  Answer loaded = call("load_store", Json::object());
  EXPECT_EQ(loaded.kind, Answer::Kind::kText);
  EXPECT_EQ(loaded.text, "[2]");
  EXPECT_EQ(call("load_store_backup", Json::object()).text, "[1]");
  Answer refused = call("save_store", Json::object(), std::string("{"));
  EXPECT_EQ(refused.kind, Answer::Kind::kError);
  EXPECT_EQ(refused.text.rfind("拒绝保存非法 JSON：", 0), 0u);
  EXPECT_EQ(refused.envelope().rfind(R"({"ok":false,"error":"拒绝保存非法 JSON：)", 0), 0u);
}

TEST_F(CommandsTest, UserFilesRoundTripAndMissingArgumentsAreNamed) {
  auto path = (tmp.path() / "out" / "export.json").string();
  EXPECT_EQ(call("write_text_file", {{"path", path}, {"text", "导出"}}).kind, Answer::Kind::kNull);
  EXPECT_EQ(call("read_text_file", {{"path", path}}).text, "导出");
  EXPECT_EQ(call("read_text_file", Json::object()).text, "命令 read_text_file 的参数 path 必须是文本");
  EXPECT_EQ(call("save_store", {{"json", 5}}).text, "命令 save_store 的参数 json 必须是文本");
  EXPECT_EQ(call("format_disk", Json::object()).text, "没有这个命令：format_disk");
}

TEST_F(CommandsTest, DialogsPassTitleNameAndFiltersAndAnswerThePathOrNull) {
  dialogs.answers = {std::string("/home/a/in.json"), std::nullopt};
  Json filters = Json::array({{{"name", "JSON"}, {"extensions", {"json"}}}});
  EXPECT_EQ(call("dialog_open", {{"filters", filters}}).text, "/home/a/in.json");
  EXPECT_EQ(call("dialog_save", {{"title", "导出"}, {"defaultName", "kb.json"}, {"filters", filters}}).kind,
            Answer::Kind::kNull);
  EXPECT_EQ(dialogs.seen, (std::vector<std::string>{"open|打开文件|JSON:json,", "save|导出|kb.json|JSON:json,"}));
}

TEST_F(CommandsTest, DialogHoldsTheQueueUntilThePersonAnswers) {
  dialogs.answers = {std::string("/x")};
  dialogs.holdAnswer = true;
  bool answered = false, finished = false;
  runner.run(
      "dialog_open", Json::object(), std::nullopt, [&](Answer) { answered = true; }, [&] { finished = true; });
  EXPECT_FALSE(answered);
  EXPECT_FALSE(finished);
  dialogs.pending(std::nullopt);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(finished);
}

TEST_F(CommandsTest, RefusedHttpRequestIsAnsweredOnTheMainThread) {
  bool finished = false;
  Answer got;
  runner.run(
      "http_request", {{"id", "b1"}, {"method", "GET"}, {"url", "https://elsewhere.example/x"}}, std::nullopt,
      [&](Answer a) { got = a; }, [&] { finished = true; });
  EXPECT_TRUE(finished) << "the queue moves on while a request runs";
  ASSERT_EQ(posted.size(), 1u);
  posted[0]();
  EXPECT_EQ(got.kind, Answer::Kind::kError);
  EXPECT_EQ(got.text, std::string(kUrlRefusedPrefix) + "https://elsewhere.example/x");
}

TEST(HttpCommand, AdmittedRequestAnswersStatusHeadersAndBodyAsOneObject) {
  testing::LoopbackServer server;
  storage::testing::TempDir tmp;
  storage::StoreService store{tmp.path()};
  HttpClient http{AllowList::parse(server.origin())};
  ScriptedDialogs dialogs;
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::function<void()>> posted;
  CommandRunner runner{store, http, dialogs, [&](std::function<void()> t) {
                         std::lock_guard lock(m);
                         posted.push_back(std::move(t));
                         cv.notify_all();
                       }};
  Answer got;
  runner.run(
      "http_request",
      {{"id", "b1"},
       {"method", "POST"},
       {"url", server.origin() + "/upload"},
       {"headers", {{"Content-Type", "application/json"}}},
       {"body", "{}"},
       {"timeoutMs", 5000}},
      std::nullopt, [&](Answer a) { got = a; }, [] {});
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return !posted.empty(); }));
  posted[0]();
  ASSERT_EQ(got.kind, Answer::Kind::kJson) << got.text;
  EXPECT_EQ(got.json["status"], 201);
  EXPECT_EQ(got.json["body"], "{\"ok\":true}");
  EXPECT_EQ(got.json["headers"]["x-trace"], "a, b");
  EXPECT_EQ(got.json["headers"]["content-type"], "application/json");
}

}  // namespace
}  // namespace veydra::host
