// The real program in a virtual display (run by ctest under xvfb-run with its
// own session bus): the shipped build for the window and the single-instance
// hand-over, the automation build driven through WebKitWebDriver for the page
// and the bridge. Screenshots are kept under test-artifacts/.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/datasets/seeding_rules.h"
#include "host/testing/loopback_server.h"
#include "storage/testing/temp_dir.h"

// POSIX leaves this declaration to the program. Passing it on hands the children the XDG folders
// that SetUp puts into the environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;

// Runs a shell command and returns what it printed. Its error output is dropped and its exit
// status ignored, so a failed command usually reads as empty text, which the callers take as "not
// there". Nothing is quoted here: a caller puts its own quotes around paths.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// The shell's command -v prints where a tool was found and nothing when it is absent.
bool have(const char* tool) { return !run(std::string("command -v ") + tool).empty(); }

// The first argument must be a path, because posix_spawn does not search PATH; callers resolve
// tool names with command -v first. Answers -1 when the process could not be started.
pid_t spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The argument list of a new process ends with a null pointer.
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

// Waits for the process to end; its exit status, or -1 when it still runs.
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    // WNOHANG makes this a poll. A process ended by a signal counts as 128, which keeps it apart
    // from -1 for one still running. A successful poll also reaps the process, so a second wait
    // for the same number finds no child.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(50ms);
  }
  return -1;
}

void stop(pid_t pid) {
  // Needed because kill gives such numbers another meaning: 0 signals the whole process group, and
  // -1 signals every process the user may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // The program gets five seconds to close by itself. After SIGKILL the wait may block, since that
  // signal cannot be ignored, and it leaves no zombie behind.
  if (waitExit(pid, 5s) < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// Stops the process when the test ends, however it ends.
struct Child {
  // Setting this to -1 disarms the guard, since stop ignores it. A copy of the guard would stop
  // the same process a second time.
  pid_t pid;
  ~Child() { stop(pid); }
};

std::vector<std::string> windowsNamed(const std::string& name) {
  std::vector<std::string> ids;
  // The pattern is anchored at both ends, so a search for Veydra does not also count "Veydra
  // 没有打开". Minimised windows are left out by --onlyvisible. The name stands in single quotes and
  // must not contain one.
  std::string out = run("xdotool search --onlyvisible --name '^" + name + "$'");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

// Returns the first list that is not empty, or an empty one at the limit. How many windows there
// should be is left to the caller.
std::vector<std::string> waitForWindows(const std::string& name, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (auto ids = windowsNamed(name); !ids.empty()) return ids;
    std::this_thread::sleep_for(200ms);
  }
  return {};
}

// Finds the number behind "label:", so "Width: 1280" gives 1280; a negative position is read as
// well. The label goes into the expression unescaped. A missing label gives -1, which no size
// expected here equals.
int field(const std::string& text, const std::string& label) {
  std::smatch m;
  if (std::regex_search(text, m, std::regex(label + R"(:\s+(-?\d+))"))) return std::stoi(m[1]);
  return -1;
}

// A listener on loopback that only counts connections; nothing may reach it.
class Tripwire {
 public:
  std::string url() const { return "http://127.0.0.1:" + std::to_string(listener_.port()) + "/"; }
  int hits() const { return hits_; }
  int requests() const { return requests_; }

 private:
  std::atomic<int> hits_{0};
  std::atomic<int> requests_{0};
  veydra::host::testing::LoopbackListener listener_{[this](int c) {
    ++hits_;
    // A connection opened ahead of time sends nothing; a request would.
    pollfd r{c, POLLIN, 0};
    char buf[1024];
    if (poll(&r, 1, 500) > 0 && read(c, buf, sizeof buf) > 0) ++requests_;
  }};
};

class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a display or one of the tools the tests are skipped, not failed, and the message
    // says what is needed.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
    for (const char* tool : {"xdotool", "xwininfo", "xprop", "import", "WebKitWebDriver"})
      if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    // Points the programs' data, configuration and cache into the temporary folder, replacing
    // values already set. It must happen before anything is spawned, because a child copies the
    // environment when it starts.
    setenv("XDG_DATA_HOME", (tmp.path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp.path() / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (tmp.path() / "cache").c_str(), 1);
    for (const char* d : {"data", "config", "cache"}) fs::create_directories(tmp.path() / d);
    fs::create_directories(VEYDRA_ARTIFACT_DIR);
  }
  // Where the program keeps its files below the data folder set in SetUp. Tests read this folder
  // to see what reached the disk, and the start-up matrix writes its damaged files here.
  fs::path storeDir() const { return tmp.path() / "data" / "com.orvane.veydra"; }

  veydra::storage::testing::TempDir tmp;
};

TEST_F(HostWindowTest, WindowOpensCentredAtItsSizeAndASecondLaunchHandsOver) {
  pid_t first = spawn({VEYDRA_HOST_PATH});
  ASSERT_GT(first, 0);
  // Guards the program from here on, so a failed assertion further down cannot leave it running.
  Child firstGuard{first};
  auto ids = waitForWindows("Veydra", 60s);
  ASSERT_EQ(ids.size(), 1u) << "no window titled Veydra appeared";
  std::string id = ids[0];

  std::string info = run("xwininfo -id " + id);
  EXPECT_EQ(field(info, "Width"), 1280) << info;
  EXPECT_EQ(field(info, "Height"), 840) << info;
  std::string screen = run("xwininfo -root");
  int screenW = field(screen, "Width"), screenH = field(screen, "Height");
  // The margins must be equal on both sides. On a screen of 1600 by 1000 the corner would be at
  // 160 and 80.
  EXPECT_EQ(field(info, "Absolute upper-left X"), (screenW - 1280) / 2) << info;
  EXPECT_EQ(field(info, "Absolute upper-left Y"), (screenH - 840) / 2) << info;
  // The minimum is a promise to the window manager, which enforces it.
  std::string hints = run("xprop -id " + id + " WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("program specified minimum size: 960 by 640"), std::string::npos) << hints;

  std::this_thread::sleep_for(3s);  // let the page paint
  run("import -window root '" + std::string(VEYDRA_ARTIFACT_DIR) + "/host-window.png'");

  // The extra arguments show that a launch carrying some is handed over just like a plain one.
  pid_t second = spawn({VEYDRA_HOST_PATH, "--some", "argument"});
  ASSERT_GT(second, 0);
  // The second launch has to end with status 0 within 20 seconds. It has no guard; this wait is
  // what reaps it.
  EXPECT_EQ(waitExit(second, 20s), 0) << "the second launch did not end by itself";
  EXPECT_EQ(waitExit(first, 0ms), -1) << "the running program ended";
  // Shows that the second launch left no window of its own behind.
  EXPECT_EQ(windowsNamed("Veydra").size(), 1u);
}

// Two session buses (two log-ins, or a missing bus) defeat the hand-over; the
// data folder's lock still keeps the second program from writing beside the
// first, and it says why it did not open.
TEST_F(HostWindowTest, ASecondProgramOnAnotherSessionBusIsRefusedTheDataFolder) {
  if (!have("dbus-run-session")) GTEST_SKIP() << "dbus-run-session is not installed";
  pid_t first = spawn({VEYDRA_HOST_PATH});
  ASSERT_GT(first, 0);
  Child firstGuard{first};
  ASSERT_EQ(waitForWindows("Veydra", 60s).size(), 1u);

  std::string dbus = run("command -v dbus-run-session");
  // Starts the second program on a session bus of its own, where it cannot find the first one. The
  // printed path is cut at the line break because spawn needs the bare path.
  pid_t second = spawn({dbus.substr(0, dbus.find('\n')), "--", VEYDRA_HOST_PATH});
  ASSERT_GT(second, 0);
  Child secondGuard{second};
  auto refusal = waitForWindows("Veydra 没有打开", 30s);
  ASSERT_EQ(refusal.size(), 1u) << "the second program gave no message";
  // Counts windows with exactly the main title, so the refusal message is not included.
  EXPECT_EQ(windowsNamed("Veydra").size(), 1u) << "the second program opened a window on the same data";
  std::this_thread::sleep_for(1s);
  run("import -window root '" + std::string(VEYDRA_ARTIFACT_DIR) + "/host-folder-in-use.png'");
  // The refused program waits for its message to be dismissed; the Return key does that.
  run("xdotool windowfocus " + refusal[0] + " key Return");
  // The wrapper passes on the status of the program it ran: 1 for a refusal, where a hand-over
  // ends with 0.
  EXPECT_EQ(waitExit(second, 20s), 1) << "the refused program did not end";
  EXPECT_EQ(waitExit(first, 0ms), -1) << "the running program ended";
}

// The window manager maintains this property; the callers look for Normal or Iconic in its text.
std::string wmState(const std::string& id) { return run("xprop -id " + id + " WM_STATE"); }

bool waitFor(const std::function<bool()>& ok, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(100ms);
  }
  // One more look after the limit, so a condition that came true during the last sleep still
  // counts.
  return ok();
}

// Under a real window manager (openbox): the minimum size is enforced, and a
// second launch brings a minimised window back and gives it the focus.
TEST_F(HostWindowTest, UnderAWindowManagerTheWindowKeepsItsMinimumAndComesBack) {
  if (!have("openbox")) GTEST_SKIP() << "openbox is not installed (scripts/setup.sh installs it)";
  pid_t wm = spawn({run("command -v openbox").substr(0, run("command -v openbox").find('\n')), "--sm-disable"});
  ASSERT_GT(wm, 0);
  // Declared before the guards of the programs and so destroyed after them: they are stopped while
  // the window manager still runs.
  Child wmGuard{wm};
  // A window manager announces itself through this property of the root window. Opening the
  // program earlier would test a window that nobody manages yet.
  ASSERT_TRUE(
      waitFor([] { return run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; }, 20s));
  Child first{spawn({VEYDRA_HOST_PATH})};
  auto ids = waitForWindows("Veydra", 60s);
  ASSERT_EQ(ids.size(), 1u);
  std::string id = ids[0];
  // The size and the state are meaningful once the window manager has taken the window over.
  ASSERT_TRUE(waitFor([&] { return wmState(id).find("Normal") != std::string::npos; }, 20s)) << wmState(id);

  // Asks for less than the minimum in both directions; the window must end at 960 by 640.
  run("xdotool windowsize " + id + " 500 400");
  std::this_thread::sleep_for(700ms);
  std::string info = run("xwininfo -id " + id);
  EXPECT_EQ(field(info, "Width"), 960) << info;
  EXPECT_EQ(field(info, "Height"), 640) << info;

  run("xdotool windowminimize " + id);
  // Wait until the window is really minimised, or the Normal state checked further down could be
  // the old one.
  ASSERT_TRUE(waitFor([&] { return wmState(id).find("Iconic") != std::string::npos; }, 10s)) << wmState(id);

  Child second{spawn({VEYDRA_HOST_PATH})};
  int code = waitExit(second.pid, 20s);
  if (code >= 0) second.pid = -1;  // reaped: its number may be reused
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(waitFor([&] { return wmState(id).find("Normal") != std::string::npos; }, 10s)) << wmState(id);
  EXPECT_TRUE(waitFor(
      [&] {
        // Compared as numbers, not as text. Empty output, meaning no active window, is read as 0
        // and so as not focused yet.
        return std::stoul(run("xdotool getactivewindow").empty() ? "0" : run("xdotool getactivewindow")) ==
               std::stoul(id);
      },
      10s))
      << "the window did not get the focus";
  EXPECT_EQ(windowsNamed("Veydra").size(), 1u);
  std::this_thread::sleep_for(2s);  // let the restored window repaint
  run("import -window root '" + std::string(VEYDRA_ARTIFACT_DIR) + "/host-window-managed.png'");
}

// A small WebDriver client: it starts WebKitWebDriver as a child, opens one session that launches
// the given program, and sends commands over HTTP. call returns the whole reply to a full path,
// while value works below the session and unwraps the result. start must succeed before value is
// used, because the session's id is part of those paths.
class Driver {
 public:
  explicit Driver(int port) : port_(port), http_("127.0.0.1", port) {
    // A script that waits for the page answers when the page does, so a reply may take long, for
    // example while a dialog is open.
    http_.set_read_timeout(60, 0);
    pid_ = spawn({run("command -v WebKitWebDriver").substr(0, run("command -v WebKitWebDriver").find('\n')),
                  "--port=" + std::to_string(port)});
  }
  ~Driver() {
    // The session is ended first, while the driver can still close the program it launched; after
    // that the driver itself is stopped.
    if (!session_.empty()) http_.Delete("/session/" + session_);
    stop(pid_);
  }
  Json call(const std::string& method, const std::string& path, const Json& body = Json::object()) {
    httplib::Result r = method == "GET"      ? http_.Get(path)
                        : method == "DELETE" ? http_.Delete(path)
                                             : http_.Post(path, body.dump(), "application/json");
    // A failed connection becomes an object too, so a failing assertion can print the reason.
    if (!r) return Json{{"transport", httplib::to_string(r.error())}};
    // Parsing without exceptions: a body that is not JSON gives a discarded value instead of
    // ending the test with a throw.
    return Json::parse(r->body, nullptr, false);
  }
  bool start(const std::string& binary) {
    // The driver needs a moment before it listens, so it is asked up to 100 times, 100 ms apart.
    for (int i = 0; i < 100 && !http_.Get("/status"); ++i) std::this_thread::sleep_for(100ms);
    Json caps = {{"capabilities",
                  {{"alwaysMatch",
                    {{"webkitgtk:browserOptions", {{"binary", binary}, {"args", Json::array({"--automation"})}}}}}}}};
    Json r = call("POST", "/session", caps);
    // A refused session also carries a value, holding the error, so the presence of sessionId is
    // what decides.
    if (!r.contains("value") || !r["value"].contains("sessionId")) {
      std::fprintf(stderr, "session refused: %s\n", r.dump().c_str());
      return false;
    }
    session_ = r["value"]["sessionId"];
    return true;
  }
  Json value(const std::string& method, const std::string& path, const Json& body = Json::object()) {
    Json r = call(method, "/session/" + session_ + path, body);
    // When a reply has no value the whole reply is returned, which then shows up in the failing
    // comparison.
    return r.contains("value") ? r["value"] : r;
  }
  // WebDriver appends a callback to the script's arguments and answers with what the script passes
  // to it.
  Json executeAsync(const std::string& script, Json args = Json::array()) {
    return value("POST", "/execute/async", {{"script", script}, {"args", args}});
  }

 private:
  int port_;
  httplib::Client http_;
  pid_t pid_ = -1;
  std::string session_;
};

// Leaves in the web profile the markers a first start of any build sets, so
// that start-up finds its seeding done and a test sees only the files it wrote.
// A path the private scheme does not serve is a page of the interface's origin
// on which no interface script runs.
void presetSeedingDone(Driver& driver) {
  Json keys = Json::array();
  // Goes through the four combinations of the two flags, because the markers differ between builds
  // and the test should not depend on which one it drives.
  for (bool demo : {false, true})
    for (bool builtinData : {false, true}) {
      auto markers = veydra::core::datasets::seedingMarkers({demo, true, builtinData});
      keys.push_back(markers->records);
      // Some combinations have no second marker.
      if (markers->predictions) keys.push_back(*markers->predictions);
    }
  // localStorage belongs to an origin, so a page of that origin must be open before anything can
  // be set.
  driver.value("POST", "/url", {{"url", "veydra://app/__prepare-local-storage"}});
  // The list is wrapped in another array, so the script receives it whole as arguments[0].
  driver.value("POST", "/execute/sync",
               {{"script", "for (const k of arguments[0]) localStorage.setItem(k, '1'); return localStorage.length;"},
                {"args", Json::array({keys})}});
}

std::string decodeBase64(const std::string& in) {
  static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // bits is the number of collected bits minus 8, so a byte is ready once it reaches 0. For TWFu
  // the first character gives -2 and the second 4: the top eight of twelve bits are M, and bits
  // drops to -4.
  int val = 0, bits = -8;
  for (unsigned char c : in) {
    auto pos = chars.find(c);
    // Padding and line breaks are skipped, and bits left over at the end are dropped.
    if (pos == std::string::npos) continue;
    val = (val << 6) + static_cast<int>(pos);
    bits += 6;
    if (bits >= 0) {
      out.push_back(static_cast<char>((val >> bits) & 0xFF));
      bits -= 8;
    }
  }
  return out;
}

// Runs `body` (which may await `host.invoke`) in the page; answers
// {ok, value} or {ok:false, error}.
const char* kInvokeWrapper = R"JS(
  const done = arguments[arguments.length - 1];
  // The bridge answers envelopes; the bodies below read values and catch refusals.
  const host = { invoke: async (command, args) => {
    const answer = await window.__veydraHost.invoke(command, args);
    if (!answer.ok) throw new Error(answer.error);
    return answer.value;
  } };
  (async () => { BODY })().then((value) => done({ ok: true, value }),
                                (e) => done({ ok: false, error: String(e && e.message), isError: e instanceof Error }));
)JS";

// Pastes the body into the wrapper as source text. The wrapper uses arrow functions, which have no
// arguments of their own, so arguments[0] in a body is still the first argument of the script.
std::string inPage(const std::string& body) {
  std::string s = kInvokeWrapper;
  s.replace(s.find("BODY"), 4, body);
  return s;
}

TEST_F(HostWindowTest, PageFromThePrivateSchemeSavesThroughTheBridge) {
  Driver driver(veydra::host::testing::freeLoopbackPort());
  ASSERT_TRUE(driver.start(VEYDRA_AUTOMATION_HOST_PATH));
  presetSeedingDone(driver);
  driver.value("POST", "/url", {{"url", "veydra://app/index.html"}});
  EXPECT_EQ(driver.value("GET", "/url"), "veydra://app/index.html");
  EXPECT_EQ(driver.value("POST", "/execute/sync",
                         {{"script", "return typeof window.__veydraHost?.invoke"}, {"args", Json::array()}}),
            "function");
  EXPECT_EQ(
      driver.value(
          "POST", "/execute/sync",
          {{"script", "return document.querySelector('script[src]') !== null || document.body.innerText.length > 0"},
           {"args", Json::array()}}),
      true)
      << "the interface document did not load";

  // WebAssembly streaming needs the type in the header set of every answer.
  Json type = driver.executeAsync(
      inPage("return (await fetch('veydra://app/index.html')).headers.get('content-type');"));
  EXPECT_EQ(type["value"], "text/html; charset=utf-8") << type.dump();

  // The window follows a resize above its minimum and stops at the minimum below it.
  driver.value("POST", "/window/rect", {{"width", 1000}, {"height", 700}});
  std::this_thread::sleep_for(500ms);
  Json larger = driver.value("GET", "/window/rect");
  EXPECT_EQ(larger["width"], 1000) << larger.dump();
  EXPECT_EQ(larger["height"], 700) << larger.dump();
  driver.value("POST", "/window/rect", {{"width", 500}, {"height", 400}});
  std::this_thread::sleep_for(500ms);
  Json rect = driver.value("GET", "/window/rect");
  EXPECT_EQ(rect["width"], 960) << rect.dump();
  EXPECT_EQ(rect["height"], 640) << rect.dump();
  driver.value("POST", "/window/rect", {{"width", 1280}, {"height", 840}});

  Json first = driver.executeAsync(inPage("return await host.invoke('load_store', {});"));
  EXPECT_EQ(first, (Json{{"ok", true}, {"value", nullptr}})) << first.dump();

  // save_store travels as a request body, load_store as a script message: the
  // load issued right after the save must see it.
  Json saved = driver.executeAsync(inPage(R"(
      const doc = JSON.stringify({format: 'kq-almanac-store', version: 1, records: [{id: 'rec.1', content: '两只白鹭鸟'}], tags: [], updated_at: '2026-01-01T00:00:00.000Z'});
      const save = host.invoke('save_store', {json: doc});
      const load = host.invoke('load_store', {});
      await save;
      return (await load) === doc;)"));
  EXPECT_EQ(saved, (Json{{"ok", true}, {"value", true}})) << saved.dump();
  ASSERT_TRUE(fs::exists(storeDir() / "store.json"));
  EXPECT_NE(veydra::storage::testing::readBytes(storeDir() / "store.json")->find("两只白鹭鸟"), std::string::npos);

  Json refused = driver.executeAsync(inPage("return await host.invoke('save_store', {json: '{'});"));
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused["isError"], true);
  EXPECT_EQ(refused["error"].get<std::string>().rfind("拒绝保存非法 JSON：", 0), 0u) << refused.dump();

  auto exported = (tmp.path() / "exports" / "导出 1.json").string();
  Json wrote = driver.executeAsync(inPage("await host.invoke('write_text_file', {path: arguments[0], text: '导出内容 "
                                          "✓'}); return await host.invoke('read_text_file', {path: arguments[0]});"),
                                   Json::array({exported}));
  // A path no dialog of this run answered is refused, whatever it names.
  EXPECT_EQ(wrote["error"], "写入文件失败：只能写入在保存对话框里选定的文件") << wrote.dump();
  EXPECT_FALSE(fs::exists(exported));

  Json missing = driver.executeAsync(inPage("return await host.invoke('read_text_file', {path: '/etc/passwd'});"));
  EXPECT_EQ(missing["error"], "读取文件失败：只能读取在打开对话框里选定的文件") << missing.dump();

  std::string shot = driver.value("GET", "/screenshot");
  std::ofstream(fs::path(VEYDRA_ARTIFACT_DIR) / "host-bridge.png", std::ios::binary) << decodeBase64(shot);
}

// The native dialogs, answered by a person's keys: a typed path is chosen,
// Escape cancels.
TEST_F(HostWindowTest, NativeDialogsAnswerTheChosenPathOrNull) {
  auto chosen = tmp.path() / "chosen.json";
  std::ofstream(chosen) << "{}";
  Driver driver(veydra::host::testing::freeLoopbackPort());
  ASSERT_TRUE(driver.start(VEYDRA_AUTOMATION_HOST_PATH));
  presetSeedingDone(driver);
  driver.value("POST", "/url", {{"url", "veydra://app/index.html"}});

  auto answerWith = [&](const std::string& invoke, const std::string& title, const std::string& keys) {
    Json answer;
    std::thread page([&] { answer = driver.executeAsync(inPage(invoke)); });
    auto ids = waitForWindows(title, 20s);
    if (ids.size() == 1) {
      std::this_thread::sleep_for(1500ms);  // the chooser takes keys only once it is drawn
      run("xdotool windowfocus " + ids[0]);
      run("xdotool " + keys);
    }
    page.join();
    EXPECT_EQ(ids.size(), 1u) << "no dialog titled " << title;
    return answer;
  };

  Json opened = answerWith(
      "return await host.invoke('dialog_open', {title: '选择导入文件', filters: [{name: 'JSON', extensions: "
      "['json']}]});",
      "选择导入文件",
      // Ctrl+L opens the location field first, so no typed character is lost to opening it.
      "key ctrl+l; sleep 0.5; xdotool type --delay 20 '" + chosen.string() + "'; sleep 0.5; xdotool key Return");
  EXPECT_EQ(opened, (Json{{"ok", true}, {"value", chosen.string()}})) << opened.dump();
  // The chosen file is now the one the page may read.
  Json read = driver.executeAsync(inPage("return await host.invoke('read_text_file', {path: arguments[0]});"),
                                  Json::array({chosen.string()}));
  EXPECT_EQ(read, (Json{{"ok", true}, {"value", "{}"}})) << read.dump();

  Json cancelled = answerWith(
      "return await host.invoke('dialog_save', {title: '导出到文件', defaultName: 'veydra.json', filters: []});",
      "导出到文件", "key Escape");
  EXPECT_EQ(cancelled, (Json{{"ok", true}, {"value", nullptr}})) << cancelled.dump();
}

TEST_F(HostWindowTest, TheViewNeverLeavesThePrivateSchemeAndHttpOutsideTheListFails) {
  Tripwire tripwire;
  Driver driver(veydra::host::testing::freeLoopbackPort());
  ASSERT_TRUE(driver.start(VEYDRA_AUTOMATION_HOST_PATH));
  presetSeedingDone(driver);
  driver.value("POST", "/url", {{"url", "veydra://app/index.html"}});

  Json http = driver.executeAsync(inPage("return await host.invoke('http_request', {id: 'x', method: 'GET', url: "
                                         "arguments[0], headers: {}, timeoutMs: 2000});"),
                                  Json::array({tripwire.url()}));
  EXPECT_EQ(http["ok"], false);
  EXPECT_EQ(http["error"], "不允许访问这个地址：" + tripwire.url()) << http.dump();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(tripwire.hits(), 0) << "the HTTP client reached the network";

  driver.value("POST", "/execute/sync",
               {{"script",
                 "const a = document.createElement('a'); a.href = arguments[0]; document.body.append(a); a.click(); "
                 "location.href = arguments[0]; return 1"},
                {"args", Json::array({tripwire.url()})}});
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(driver.value("GET", "/url").get<std::string>().rfind("veydra://app/index.html", 0), 0u);
  EXPECT_EQ(tripwire.requests(), 0) << "the view loaded a page from the web";
  std::fprintf(stderr, "connections opened ahead of the refused navigation: %d\n", tripwire.hits());
}

// What a script in the page can try against the host: reach the network on
// its own, stall or hijack the bridge. None of it works.
TEST_F(HostWindowTest, APageScriptCanNeitherReachTheNetworkNorStallOrHijackTheBridge) {
  Tripwire tripwire;
  Driver driver(veydra::host::testing::freeLoopbackPort());
  ASSERT_TRUE(driver.start(VEYDRA_AUTOMATION_HOST_PATH));
  presetSeedingDone(driver);
  driver.value("POST", "/url", {{"url", "veydra://app/index.html"}});
  // The interface itself still runs under its policy (the early theme script, the module, WebAssembly).
  ASSERT_TRUE(waitFor(
      [&] {
        return driver.value("POST", "/execute/sync",
                            {{"script", "return performance.getEntriesByName('veydra:frame').length > 0"},
                             {"args", Json::array()}}) == true;
      },
      30s))
      << "the interface did not start under its content policy";
  EXPECT_EQ(
      driver.value("POST", "/execute/sync",
                   {{"script", "return document.documentElement.getAttribute('data-theme')"}, {"args", Json::array()}}),
      "shouhui");

  Json reached = driver.executeAsync(inPage(R"(
      const url = arguments[0];
      const tries = {};
      try { await fetch(url, { mode: 'no-cors' }); tries.fetch = 'sent'; } catch (e) { tries.fetch = 'refused'; }
      try { tries.beacon = navigator.sendBeacon(url, 'x') ? 'queued' : 'refused'; } catch (e) { tries.beacon = 'refused'; }
      try { new WebSocket(url.replace('http', 'ws')); tries.socket = 'opened'; } catch (e) { tries.socket = 'refused'; }
      await new Promise((done) => { const i = new Image(); i.onload = i.onerror = done; i.src = url + 'x.png'; document.body.append(i); });
      const s = document.createElement('script'); s.src = url + 'x.js'; document.head.append(s);
      await new Promise((r) => setTimeout(r, 800));
      return tries;)"),
                                     Json::array({tripwire.url()}));
  EXPECT_EQ(reached["ok"], true) << reached.dump();
  EXPECT_EQ(reached["value"]["fetch"], "refused") << reached.dump();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(tripwire.requests(), 0) << "a page script reached the network: " << reached.dump();

  // Arguments that cannot be sent are refused in the page and take no number:
  // the next call still answers.
  Json stalled = driver.executeAsync(inPage(R"(
      const cycle = {}; cycle.self = cycle;
      const raw = window.__veydraHost;
      const answers = [];
      answers.push(await raw.invoke('load_store', { n: 10n }));
      answers.push(await raw.invoke('load_store', cycle));
      answers.push(await raw.invoke('read_text_file', { path: '/tmp/\ud800' }));
      answers.push(await raw.invoke('load_store', {}));
      return answers.map((a) => a.ok ? 'ok' : 'refused: ' + a.error);)"));
  ASSERT_EQ(stalled["ok"], true) << stalled.dump();
  ASSERT_EQ(stalled["value"].size(), 4u) << stalled.dump();
  EXPECT_EQ(stalled["value"][0].get<std::string>().rfind("refused: ", 0), 0u) << stalled.dump();
  EXPECT_EQ(stalled["value"][1].get<std::string>().rfind("refused: ", 0), 0u) << stalled.dump();
  EXPECT_EQ(stalled["value"][2], "refused: 读取文件失败：只能读取在打开对话框里选定的文件") << stalled.dump();
  EXPECT_EQ(stalled["value"][3], "ok") << stalled.dump();

  // Requests without the page's token are refused and change nothing: the
  // page's own saves go on.
  Json forged = driver.executeAsync(inPage(R"(
      const post = (q, body) => fetch('veydra://app/__host/invoke?' + q, { method: 'POST', body }).then((r) => r.json());
      const out = [];
      out.push(await post('page=intruder&seq=1&command=save_store', '{"forged":true}'));
      out.push(await post('seq=1&command=save_store', '{"forged":true}'));
      out.push(await post('page=intruder&seq=1&command=write_text_file&path=%2Ftmp%2Fa%00b', 'x'));
      out.push(await window.webkit.messageHandlers.veydraHost.postMessage(JSON.stringify({ page: 'intruder', seq: 1, command: '__hello', args: {} })));
      out.push(await window.webkit.messageHandlers.veydraHost.postMessage(JSON.stringify({ page: 'intruder', seq: 2, command: 'load_store', args: {} })));
      const doc = JSON.stringify({ format: 'kq-almanac-store', version: 1, records: [], tags: [], updated_at: 'u' });
      out.push(await window.__veydraHost.invoke('save_store', { json: doc }));
      return out;)"));
  ASSERT_EQ(forged["ok"], true) << forged.dump();
  const Json& answers = forged["value"];
  ASSERT_EQ(answers.size(), 6u) << forged.dump();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(answers[i]["ok"], false) << i << ": " << forged.dump();
  EXPECT_EQ(answers[0]["error"], "这个请求没有当前页面的标记，没有执行");
  EXPECT_EQ(answers[2]["error"], "命令参数里不能有 NUL 字符");
  EXPECT_EQ(answers[5], (Json{{"ok", true}, {"value", nullptr}})) << "the page's own save after the forgeries";
  auto onDisk = veydra::storage::testing::readBytes(storeDir() / "store.json");
  ASSERT_TRUE(onDisk);
  EXPECT_EQ(onDisk->find("forged"), std::string::npos) << *onDisk;
}

// The interface's web process dies: the person is told, and once the commands
// already received have answered the interface is loaded again by itself (a
// new web process starts for it). The shipped build: a driver session would
// die with the process it drives.
TEST_F(HostWindowTest, ADeadWebProcessIsReportedAndTheInterfaceComesBack) {
  pid_t program = spawn({VEYDRA_HOST_PATH});
  ASSERT_GT(program, 0);
  Child guard{program};
  ASSERT_EQ(waitForWindows("Veydra", 60s).size(), 1u);
  // Only this program's own web processes: other suites may run windows beside it.
  auto webProcesses = [program] {
    std::vector<std::string> pids;
    // Limits the search to direct children of the program and matches their full command line.
    std::istringstream lines(run("pgrep -P " + std::to_string(program) + " -f WebKitWebProcess"));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) pids.push_back(line);
    return pids;
  };
  ASSERT_TRUE(waitFor([&] { return !webProcesses().empty(); }, 20s)) << "no web process to end";
  std::this_thread::sleep_for(2s);
  // Remembered before the kill, so that a process started afterwards can be told from the old
  // ones.
  auto before = webProcesses();
  // SIGKILL cannot be handled, so the web process ends without a chance to clean up, as in a
  // crash.
  for (const auto& pid : before) kill(std::stoi(pid), SIGKILL);
  auto dialog = waitForWindows("Veydra 界面意外停止", 20s);
  EXPECT_EQ(dialog.size(), 1u) << "no message after the web process died";
  // Nothing in this test dismisses the message, so the reload has to happen while it is still
  // unanswered.
  bool reloaded = waitFor(
      [&] {
        // A number that was not there before belongs to a process started for the reload.
        for (const auto& pid : webProcesses())
          if (std::find(before.begin(), before.end(), pid) == before.end()) return true;
        return false;
      },
      30s);
  EXPECT_TRUE(reloaded) << "no new web process: the interface was not loaded again";
  std::this_thread::sleep_for(2s);
  run("import -window root '" + std::string(VEYDRA_ARTIFACT_DIR) + "/host-web-process-gone.png'");
  EXPECT_EQ(waitExit(program, 0ms), -1) << "the program ended with its web process";
}

// Every damaged store beside no backup, a good backup and a bad one, opened by
// the real interface in the real window: nothing good is lost, the window is
// never blank, and the doctor (run first, on the same files) says what the
// program then did.
struct StartupCase {
  // Shown in failure messages, and compared with in the one case that needs an extra check.
  std::string name;
  std::optional<std::string> bytes;  // nullopt: no file
};

// Both arguments are pasted in as raw JSON text, which lets a case insert broken or odd rows. The
// order of the members matters, since isStoreDocument compares the beginning of the text.
std::string storeDoc(const std::string& records, const std::string& version = "1") {
  return R"({"format":"kq-almanac-store","version":)" + version + R"(,"records":[)" + records +
         R"(],"tags":[],"updated_at":"2026-01-01T00:00:00.000Z"})";
}

// A day-precision time at local midnight makes the start-up repair save at
// once, which is where a damaged file used to be lost.
std::string recordRow(const std::string& id) {
  // The id is raw JSON as well: a string id brings its own quotes, while a plain 1 makes a row
  // with a number as its id.
  return R"({"id":)" + id +
         R"(,"content":"两只白鹭鸟","source":null,"shu":7,"occurred_at":"2026-05-01T16:00:00.000Z",)"
         R"("occurred_precision":"day","derivation":null,"tag_ids":[],"symbol_ids":[],"gua_ids":[],)"
         R"("created_at":"2026-01-01T00:00:00.000Z","updated_at":"2026-01-01T00:00:00.000Z","deleted_at":null})";
}

// Counts how often each record id starting with "rec." occurs, so a duplicate shows as 2. Text
// that does not parse or has no list of records gives an empty map, and rows without a string id
// are passed over.
std::map<std::string, int> recIds(const std::optional<std::string>& text) {
  std::map<std::string, int> ids;
  if (!text) return ids;
  Json doc = Json::parse(*text, nullptr, false);
  if (!doc.is_object() || !doc.contains("records") || !doc["records"].is_array()) return ids;
  for (const auto& r : doc["records"])
    if (r.is_object() && r.contains("id") && r["id"].is_string() && r["id"].get<std::string>().rfind("rec.", 0) == 0)
      ++ids[r["id"].get<std::string>()];
  return ids;
}

// (Not parsed here: a store may hold a lone surrogate escape this parser refuses.)
bool isStoreDocument(const std::string& text) {
  // A test of the first characters; it relies on the program writing format and version first,
  // without spaces.
  return text.rfind(R"({"format":"kq-almanac-store","version":1,)", 0) == 0;
}

TEST_F(HostWindowTest, StartupMatrixLosesNothingGoodAndTheDoctorSaysWhatTheProgramDid) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::vector<StartupCase> stores = {
      {"absent", std::nullopt},
      {"empty", ""},
      {"not JSON", R"({"format":"kq-almanac-store","records":[)" + recordRow(R"("rec.newest")")},
      {"another shape", R"({"format":"kq-almanac-kb","version":1,"records":[],"tags":[]})"},
      {"newer program", storeDoc(recordRow(R"("rec.future")"), "2")},
      {"null row and a number id", storeDoc("null," + recordRow("1") + "," + recordRow(R"("rec.s1")"))},
      {"array nested 100,000 deep", deep},
      {"member nested 100,000 deep", storeDoc(R"({"id":"rec.deep","x":)" + deep + "}")},
      {"lone surrogate escape", storeDoc(recordRow(R"("rec.s1")") + R"(,{"id":"rec.s2","content":"\ud800"})")},
      {"NUL after the value", storeDoc(recordRow(R"("rec.s1")")) + std::string(1, '\0')},
      {"byte order mark", "\xEF\xBB\xBF" + storeDoc(recordRow(R"("rec.s1")"))},
      {"invalid UTF-8", storeDoc(recordRow(R"("rec.s1")")).replace(20, 1, "\xff")},
      {"good", storeDoc(recordRow(R"("rec.s1")") + "," + recordRow(R"("rec.s2")"))},
  };
  const std::vector<StartupCase> backups = {
      {"absent", std::nullopt},
      {"good", storeDoc(recordRow(R"("rec.b1")") + "," + recordRow(R"("rec.b2")"))},
      {"not JSON", "{"},
      {"unreadable", std::string("\xff\xfe")},
  };

  Driver driver(veydra::host::testing::freeLoopbackPort());
  ASSERT_TRUE(driver.start(VEYDRA_AUTOMATION_HOST_PATH));
  fs::create_directories(storeDir());
  int opened = 0, refused = 0;
  for (const auto& store : stores) {
    for (const auto& backup : backups) {
      SCOPED_TRACE("store " + store.name + ", backup " + backup.name);
      for (const auto& entry : fs::directory_iterator(storeDir()))
        if (entry.path().filename() != "veydra.lock") fs::remove_all(entry.path());
      if (store.bytes) std::ofstream(storeDir() / "store.json", std::ios::binary) << *store.bytes;
      if (backup.bytes) std::ofstream(storeDir() / "store.json.bak", std::ios::binary) << *backup.bytes;

      std::string doctorOut;
      int doctorStatus = -1;
      {
        std::string command = std::string(VEYDRA_CLI_PATH) + " doctor --data-dir '" + storeDir().string() + "'";
        FILE* p = popen(command.c_str(), "r");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) doctorOut.append(buf, n);
        int raw = pclose(p);
        doctorStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      }

      presetSeedingDone(driver);
      driver.value("POST", "/url", {{"url", "veydra://app/index.html#/pc"}});
      Json outcome;
      for (int i = 0; i < 150; ++i) {
        outcome = driver.value("POST", "/execute/sync",
                               {{"script",
                                 "const e = document.querySelector('.storage-error__detail');"
                                 "if (e) return {screen: 'error', title: "
                                 "document.querySelector('.storage-error__title').textContent, detail: e.textContent};"
                                 "if (performance.getEntriesByName('veydra:frame').length) return {screen: 'frame'};"
                                 "return {screen: 'waiting'};"},
                                {"args", Json::array()}});
        if (outcome.value("screen", "") != "waiting") break;
        std::this_thread::sleep_for(100ms);
      }
      ASSERT_TRUE(outcome.is_object()) << outcome.dump();
      std::string shown = outcome.value("screen", "");
      ASSERT_NE(shown, "waiting") << "the window stayed blank";
      if (shown == "frame") {
        // Let the start-up repair's save land before the next case writes its
        // files: a save still on its way would overwrite them. The repair
        // changes the file when it saves; a blank start writes nothing.
        waitFor([&] { return veydra::storage::testing::readBytes(storeDir() / "store.json") != store.bytes; }, 8s);
        std::this_thread::sleep_for(300ms);
        ++opened;
      } else {
        ++refused;
      }

      auto storeAfter = veydra::storage::testing::readBytes(storeDir() / "store.json");
      auto backupAfter = veydra::storage::testing::readBytes(storeDir() / "store.json.bak");
      if (shown == "error") {
        EXPECT_EQ(doctorStatus, 1) << doctorOut;
        std::string detail = outcome["detail"].get<std::string>().substr(std::string("技术信息：").size());
        EXPECT_NE(doctorOut.find("“" + detail + "”"), std::string::npos) << detail << "\n" << doctorOut;
        EXPECT_EQ(storeAfter, store.bytes) << "a file changed behind the error screen";
        EXPECT_EQ(backupAfter, backup.bytes) << "a file changed behind the error screen";
        continue;
      }
      EXPECT_EQ(doctorStatus, 0) << doctorOut;
      bool usedStore = doctorOut.find("使用数据文件里的") != std::string::npos;
      bool usedBackup = doctorOut.find("改用备份文件里的") != std::string::npos;
      EXPECT_TRUE(usedStore || usedBackup || doctorOut.find("从空白开始") != std::string::npos) << doctorOut;
      // What the program used is all on disk now, every record once.
      auto used = usedStore ? recIds(store.bytes) : usedBackup ? recIds(backup.bytes) : std::map<std::string, int>{};
      auto now = recIds(storeAfter);
      for (const auto& [id, count] : used)
        EXPECT_EQ(now[id], count) << id << " in " << storeAfter.value_or("(none)").substr(0, 300);
      if (usedStore && store.name == "null row and a number id") {
        Json doc = Json::parse(*storeAfter);
        EXPECT_EQ(doc["records"].size(), 3u) << "rows multiplied: " << storeAfter->substr(0, 300);
      }
      // A damaged file the program passed over is kept as it was.
      if (usedBackup && store.bytes && !store.bytes->empty()) {
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(storeDir()))
          if (entry.path().filename().string().rfind("store.json.damaged-", 0) == 0)
            kept = kept || veydra::storage::testing::readBytes(entry.path()) == store.bytes;
        EXPECT_TRUE(kept) << "the damaged store.json was not kept";
      }
      // The backup is never anything but a store document or what it was.
      if (backupAfter && backupAfter != backup.bytes) {
        EXPECT_TRUE(isStoreDocument(*backupAfter)) << backupAfter->substr(0, 200);
      }
      if (HasFailure()) {
        std::string shot = driver.value("GET", "/screenshot");
        std::ofstream(fs::path(VEYDRA_ARTIFACT_DIR) / "host-startup-matrix-failure.png", std::ios::binary)
            << decodeBase64(shot);
        return;
      }
    }
  }
  std::fprintf(stderr, "start-up matrix: %d opened, %d refused on the storage error screen\n", opened, refused);
  EXPECT_GT(opened, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
