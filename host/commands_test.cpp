/*
 * Drives the command table against a real store in a temporary folder, with a scripted dialog port
 * and a queue standing in for the window's thread. A command enters through run; what the runner
 * hands to its post port waits in posted, under a mutex, until the test drains it on its own
 * thread, so an answer that crosses threads shows up after a drain. The runner remembers the paths
 * dialogs answered, so a file test first lets a dialog pick its path. HTTP refusals are checked
 * without a server, while the admitted request goes to a loopback server.
 */
#include "host/commands.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include "host/testing/loopback_server.h"
#include "storage/testing/temp_dir.h"

namespace veydra::host {
namespace {

using core::Json;

// Takes the front entry of answers for each dialog request and logs the request in seen. A test
// queues one answer per dialog it opens, since answer reads the front without checking for an
// empty queue.
class ScriptedDialogs : public DialogPort {
 public:
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> seen;  // "open|title|filters" / "save|title|name|filters"
  // Filled while holdAnswer is true, so that a test decides when the person answers.
  std::function<void(std::optional<std::string>)> pending;
  bool holdAnswer = false;

  // Flattens the filters into text that can be compared: one filter named JSON with the extension
  // json becomes "JSON:json,".
  static std::string describe(const std::vector<FileFilter>& filters) {
    std::string s;
    for (const auto& f : filters) {
      s += f.name + ":";
      for (const auto& e : f.extensions) s += e + ",";
    }
    return s;
  }
  // The answer is copied before pop_front, which would invalidate a reference to the front
  // element.
  void answer(std::function<void(std::optional<std::string>)> done) {
    auto a = answers.front();
    answers.pop_front();
    // The held callback ignores its own argument and delivers the queued answer, so
    // pending(std::nullopt) still answers "/x" when "/x" was queued.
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
  // Runs the command and the window-thread tasks it posts until it answers.
  Answer call(const std::string& command, Json args, std::optional<std::string> body = std::nullopt) {
    Answer got;
    bool answered = false, finished = false;
    // Suits commands whose finished call comes no earlier than their reply. An http_request lets
    // the queue move on before it has answered, so the tests of it call the runner directly.
    runner.run(
        command, args, std::move(body),
        [&](Answer a) {
          got = std::move(a);
          answered = true;
        },
        [&] { finished = true; });
    // Waits up to 500 rounds of 10 ms, about five seconds. A file command finishes through a
    // posted task, so without the drain in each round it would never be seen to end; a command
    // that finished inside run skips the loop.
    for (int i = 0; i < 500 && !finished; ++i) {
      runPosted();
      if (!finished) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(answered) << command;
    EXPECT_TRUE(finished) << command;
    return got;
  }
  void runPosted() {
    // The tasks are swapped out under the lock and run after it is released. A task that posts
    // again would otherwise deadlock on the mutex; what it posts waits for the next drain.
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard lock(mutex);
      tasks.swap(posted);
    }
    for (auto& t : tasks) t();
  }
  // What a person picks in the dialog of that kind.
  std::string choose(const std::string& dialog, const std::string& path) {
    // Replaces whatever was queued, so exactly this path is the answer to the dialog opened on the
    // next line.
    dialogs.answers = {path};
    return call(dialog, Json::object()).text;
  }

  storage::testing::TempDir tmp;
  storage::StoreService store{tmp.path() / "data"};
  HttpClient http{AllowList::parse("")};
  ScriptedDialogs dialogs;
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
  // Declared last and so destroyed first: its destructor waits for a file command still running,
  // and that thread may still use the store, the mutex and the queue above.
  CommandRunner runner{store, http, dialogs, [this](std::function<void()> t) {
                         std::lock_guard lock(mutex);
                         posted.push_back(std::move(t));
                       }};
};

// Covers both ways to pass the document, as the named argument json and as a request body.
TEST_F(CommandsTest, StoreCommandsAnswerTextNullOrTheServiceError) {
  EXPECT_EQ(call("load_store", Json::object()).kind, Answer::Kind::kNull);
  EXPECT_EQ(call("save_store", {{"json", "[1]"}}).kind, Answer::Kind::kNull);
  EXPECT_EQ(call("save_store", Json::object(), std::string("[2]")).kind, Answer::Kind::kNull);
  Answer loaded = call("load_store", Json::object());
  EXPECT_EQ(loaded.kind, Answer::Kind::kText);
  EXPECT_EQ(loaded.text, "[2]");
  // The second save moved the first document into the backup, so the backup reads "[1]" while the
  // store reads "[2]".
  EXPECT_EQ(call("load_store_backup", Json::object()).text, "[1]");
  Answer refused = call("save_store", Json::object(), std::string("{"));
  EXPECT_EQ(refused.kind, Answer::Kind::kError);
  // rfind with position 0 tests for a prefix, which leaves the parser's own detail after the colon
  // open.
  EXPECT_EQ(refused.text.rfind("拒绝保存非法 JSON：", 0), 0u);
  EXPECT_EQ(refused.envelope().rfind(R"({"ok":false,"error":"拒绝保存非法 JSON：)", 0), 0u);
}

TEST_F(CommandsTest, UserFilesRoundTripAndMissingArgumentsAreNamed) {
  auto path = (tmp.path() / "out" / "export.json").string();
  // The folder out does not exist yet, so the write must also create it. This pick allows writing;
  // reading the same path back needs the open dialog further down.
  choose("dialog_save", path);
  EXPECT_EQ(call("write_text_file", {{"path", path}, {"text", "导出"}}).kind, Answer::Kind::kNull);
  choose("dialog_open", path);
  EXPECT_EQ(call("read_text_file", {{"path", path}}).text, "导出");
  // A missing argument is reported by command and argument name, before any question of which path
  // may be read.
  EXPECT_EQ(call("read_text_file", Json::object()).text, "命令 read_text_file 的参数 path 必须是文本");
  // A number is refused, not converted to text.
  EXPECT_EQ(call("save_store", {{"json", 5}}).text, "命令 save_store 的参数 json 必须是文本");
  EXPECT_EQ(call("format_disk", Json::object()).text, "没有这个命令：format_disk");
}

// The page reaches only what the person picked in the host's own dialog, for
// that dialog's command, and never the program's own data.
TEST_F(CommandsTest, FileCommandsReachOnlyPlainFilesTheDialogsAnswered) {
  storage::testing::writeBytes(tmp.path() / "picked.json", "选中的");
  storage::testing::writeBytes(tmp.path() / "other.json", "别的");
  ASSERT_TRUE(store.saveStore("[1]").ok);
  auto dataFile = (tmp.path() / "data" / "store.json").string();
  // Opening a pipe that has no writer would block the reader, so it has to be refused by its file
  // type.
  mkfifo((tmp.path() / "pipe").c_str(), 0600);
  // The link is later picked in both dialogs; a write through it would land in other.json, which
  // was picked in neither.
  std::filesystem::create_symlink(tmp.path() / "other.json", tmp.path() / "link.json");
  for (const auto& p : {"picked.json", "pipe", "link.json"}) choose("dialog_open", (tmp.path() / p).string());
  for (const auto& p : {"link.json", "new.json"}) choose("dialog_save", (tmp.path() / p).string());
  // Picked in both dialogs, so the refusal of the data folder is shown to hold even for a path a
  // dialog answered.
  choose("dialog_open", dataFile);
  choose("dialog_save", dataFile);

  struct Case {
    const char* command;
    std::string path;
    std::string expected;  // the answer's text
  };
  const std::string notPicked = "读取文件失败：只能读取在打开对话框里选定的文件";
  const std::string notPickedToSave = "写入文件失败：只能写入在保存对话框里选定的文件";
  // Paths must match the dialog's answer as text: picked.json was chosen by its full path, so the
  // bare name and the spelling through x/.. are both refused. The two kinds of pick are separate
  // as well, which is why new.json cannot be read and picked.json cannot be written.
  const Case cases[] = {
      {"read_text_file", (tmp.path() / "picked.json").string(), "选中的"},
      {"read_text_file", (tmp.path() / "other.json").string(), notPicked},
      {"read_text_file", "/etc/passwd", notPicked},
      {"read_text_file", "/proc/self/environ", notPicked},
      {"read_text_file", "picked.json", notPicked},
      {"read_text_file", (tmp.path() / "x" / ".." / "picked.json").string(), notPicked},
      {"read_text_file", (tmp.path() / "new.json").string(), notPicked},  // chosen to save, not to open
      {"read_text_file", (tmp.path() / "pipe").string(),
       "读取文件失败：not a regular file (a pipe, a device or a socket)"},
      {"read_text_file", dataFile, "读取文件失败：Veydra 自己的数据文件夹里的文件不能这样读写"},
      {"write_text_file", (tmp.path() / "picked.json").string(), notPickedToSave},
      {"write_text_file", dataFile, "写入文件失败：Veydra 自己的数据文件夹里的文件不能这样读写"},
      {"write_text_file", (tmp.path() / "link.json").string(),
       "写入文件失败：" + (tmp.path() / "link.json").string() + " 是一个链接，不能写入"},
      {"write_text_file", (tmp.path() / "new.json").string(), ""},
  };
  for (const Case& c : cases) {
    // Both arguments go to both commands, and the read ignores text. A successful write answers
    // null, whose text is empty, hence the empty expectation for new.json.
    Answer a = call(c.command, {{"path", c.path}, {"text", "写入"}});
    EXPECT_EQ(a.text, c.expected) << c.command << " " << c.path;
  }
  // The answers alone would not show a write that happened before its refusal, so the bytes on
  // disk are compared too.
  EXPECT_EQ(*storage::testing::readBytes(tmp.path() / "other.json"), "别的") << "the link's target was written";
  EXPECT_EQ(*storage::testing::readBytes(dataFile), "[1]");
  EXPECT_EQ(*storage::testing::readBytes(tmp.path() / "new.json"), "写入");
}

TEST_F(CommandsTest, RequestsThatWouldSplitHeadersAreRefusedBeforeTheNetwork) {
  struct Case {
    Json args;
    std::string expected;
  };
  // A line break inside a method, a header or an address would end that line of the request early
  // and let the rest pass as a header of its own. The cases place one in the method, a header
  // value, a header name and the address.
  const Case cases[] = {
      {{{"id", "h1"}, {"method", "GET\r\nX-Evil: 1"}, {"url", "https://a.example/"}},
       "请求方法 “GET\r\nX-Evil: 1” 不是有效的 HTTP 方法，请求没有发出"},
      {{{"id", "h2"}, {"method", "GET"}, {"url", "https://a.example/"}, {"headers", {{"X-A", "1\r\nX-Evil: 1"}}}},
       "请求头 X-A 的值含有换行符，请求没有发出"},
      {{{"id", "h3"}, {"method", "GET"}, {"url", "https://a.example/"}, {"headers", {{"X-A\nB", "1"}}}},
       "请求头的名字 “X-A\nB” 含有不允许的字符，请求没有发出"},
      {{{"id", "h4"}, {"method", "GET"}, {"url", "https://a.example/\r\nHost: b"}}, "地址里含有换行符，请求没有发出"},
  };
  for (const Case& c : cases) {
    Answer got;
    runner.run(
        "http_request", c.args, std::nullopt, [&](Answer a) { got = a; }, [] {});
    // A single drain is enough because the refusal is already posted when run returns.
    runPosted();
    EXPECT_EQ(got.kind, Answer::Kind::kError) << c.args.dump();
    EXPECT_EQ(got.text, c.expected);
  }
}

TEST_F(CommandsTest, DialogsPassTitleNameAndFiltersAndAnswerThePathOrNull) {
  // Consumed in order: the open dialog gets the path, the save dialog gets the cancel.
  dialogs.answers = {std::string("/home/a/in.json"), std::nullopt};
  Json filters = Json::array({{{"name", "JSON"}, {"extensions", {"json"}}}});
  // No title is passed, so the command's default title is what seen must show below.
  EXPECT_EQ(call("dialog_open", {{"filters", filters}}).text, "/home/a/in.json");
  // Cancelling is an ordinary outcome and answers null, not an error.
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
  // Both callbacks run inside this call, with no drain of posted in between.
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
  // The refusal is waiting in the queue even though the command has already finished; running that
  // task delivers it.
  ASSERT_EQ(posted.size(), 1u);
  runPosted();
  EXPECT_EQ(got.kind, Answer::Kind::kError);
  EXPECT_EQ(got.text, std::string(kUrlRefusedPrefix) + "https://elsewhere.example/x");
}

TEST(HttpCommand, AdmittedRequestAnswersStatusHeadersAndBodyAsOneObject) {
  testing::LoopbackServer server;
  storage::testing::TempDir tmp;
  storage::StoreService store{tmp.path()};
  // This test builds its own runner because the list must contain the server's origin, which is
  // known once the server is up.
  HttpClient http{AllowList::parse(server.origin())};
  ScriptedDialogs dialogs;
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::function<void()>> posted;
  // The answer is posted from a thread of the HTTP client, so the test is woken through the
  // condition variable.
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
  // The lock is still held here, so this task must not post another one: the port would wait on
  // the same mutex.
  posted[0]();
  ASSERT_EQ(got.kind, Answer::Kind::kJson) << got.text;
  EXPECT_EQ(got.json["status"], 201);
  EXPECT_EQ(got.json["body"], "{\"ok\":true}");
  // Header names are looked up in lower case, and the value is one string even where it lists two
  // items.
  EXPECT_EQ(got.json["headers"]["x-trace"], "a, b");
  EXPECT_EQ(got.json["headers"]["content-type"], "application/json");
}

}  // namespace
}  // namespace veydra::host
