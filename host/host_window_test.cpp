// The real program in a virtual display (run by ctest under xvfb-run with its
// own session bus): the shipped build for the window and the single-instance
// hand-over, the automation build driven through WebKitWebDriver for the page
// and the bridge. Screenshots are kept under test-artifacts/.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "storage/testing/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::chrono_literals;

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

bool have(const char* tool) { return !run(std::string("command -v ") + tool).empty(); }

pid_t spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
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
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(50ms);
  }
  return -1;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (waitExit(pid, 5s) < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// Stops the process when the test ends, however it ends.
struct Child {
  pid_t pid;
  ~Child() { stop(pid); }
};

std::vector<std::string> windowsNamed(const std::string& name) {
  std::vector<std::string> ids;
  std::string out = run("xdotool search --onlyvisible --name '^" + name + "$'");
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

std::vector<std::string> waitForWindows(const std::string& name, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (auto ids = windowsNamed(name); !ids.empty()) return ids;
    std::this_thread::sleep_for(200ms);
  }
  return {};
}

int field(const std::string& text, const std::string& label) {
  std::smatch m;
  if (std::regex_search(text, m, std::regex(label + R"(:\s+(-?\d+))"))) return std::stoi(m[1]);
  return -1;
}

int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// A listener on loopback that only counts connections; nothing may reach it.
class Tripwire {
 public:
  Tripwire() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 8);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        ++hits_;
        // A connection opened ahead of time sends nothing; a request would.
        pollfd r{c, POLLIN, 0};
        char buf[1024];
        if (poll(&r, 1, 500) > 0 && read(c, buf, sizeof buf) > 0) ++requests_;
        close(c);
      }
    });
  }
  ~Tripwire() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int hits() const { return hits_; }
  int requests() const { return requests_; }

 private:
  int fd_, port_;
  std::atomic<bool> stop_{false};
  std::atomic<int> hits_{0};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run (ctest does)";
    for (const char* tool : {"xdotool", "xwininfo", "xprop", "import", "WebKitWebDriver"})
      if (!have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    setenv("XDG_DATA_HOME", (tmp.path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp.path() / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (tmp.path() / "cache").c_str(), 1);
    for (const char* d : {"data", "config", "cache"}) fs::create_directories(tmp.path() / d);
    fs::create_directories(VEYDRA_ARTIFACT_DIR);
  }
  fs::path storeDir() const { return tmp.path() / "data" / "com.orvane.veydra"; }

  veydra::storage::testing::TempDir tmp;
};

TEST_F(HostWindowTest, WindowOpensCentredAtItsSizeAndASecondLaunchHandsOver) {
  pid_t first = spawn({VEYDRA_HOST_PATH});
  ASSERT_GT(first, 0);
  Child firstGuard{first};
  auto ids = waitForWindows("Veydra", 60s);
  ASSERT_EQ(ids.size(), 1u) << "no window titled Veydra appeared";
  std::string id = ids[0];

  std::string info = run("xwininfo -id " + id);
  EXPECT_EQ(field(info, "Width"), 1280) << info;
  EXPECT_EQ(field(info, "Height"), 840) << info;
  std::string screen = run("xwininfo -root");
  int screenW = field(screen, "Width"), screenH = field(screen, "Height");
  EXPECT_EQ(field(info, "Absolute upper-left X"), (screenW - 1280) / 2) << info;
  EXPECT_EQ(field(info, "Absolute upper-left Y"), (screenH - 840) / 2) << info;
  // The minimum is a promise to the window manager, which enforces it.
  std::string hints = run("xprop -id " + id + " WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("program specified minimum size: 960 by 640"), std::string::npos) << hints;

  std::this_thread::sleep_for(3s);  // let the page paint
  run("import -window root '" + std::string(VEYDRA_ARTIFACT_DIR) + "/host-window.png'");

  pid_t second = spawn({VEYDRA_HOST_PATH, "--some", "argument"});
  ASSERT_GT(second, 0);
  EXPECT_EQ(waitExit(second, 20s), 0) << "the second launch did not end by itself";
  EXPECT_EQ(waitExit(first, 0ms), -1) << "the running program ended";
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
  pid_t second = spawn({dbus.substr(0, dbus.find('\n')), "--", VEYDRA_HOST_PATH});
  ASSERT_GT(second, 0);
  Child secondGuard{second};
  auto refusal = waitForWindows("Veydra 没有打开", 30s);
  ASSERT_EQ(refusal.size(), 1u) << "the second program gave no message";
  EXPECT_EQ(windowsNamed("Veydra").size(), 1u) << "the second program opened a window on the same data";
  std::this_thread::sleep_for(1s);
  run("import -window root '" + std::string(VEYDRA_ARTIFACT_DIR) + "/host-folder-in-use.png'");
  run("xdotool windowfocus " + refusal[0] + " key Return");
  EXPECT_EQ(waitExit(second, 20s), 1) << "the refused program did not end";
  EXPECT_EQ(waitExit(first, 0ms), -1) << "the running program ended";
}

std::string wmState(const std::string& id) { return run("xprop -id " + id + " WM_STATE"); }

bool waitFor(const std::function<bool()>& ok, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return ok();
}

// Under a real window manager (openbox): the minimum size is enforced, and a
// second launch brings a minimised window back and gives it the focus.
TEST_F(HostWindowTest, UnderAWindowManagerTheWindowKeepsItsMinimumAndComesBack) {
  if (!have("openbox")) GTEST_SKIP() << "openbox is not installed (scripts/setup.sh installs it)";
  pid_t wm = spawn({run("command -v openbox").substr(0, run("command -v openbox").find('\n')), "--sm-disable"});
  ASSERT_GT(wm, 0);
  Child wmGuard{wm};
  ASSERT_TRUE(
      waitFor([] { return run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; }, 20s));
  Child first{spawn({VEYDRA_HOST_PATH})};
  auto ids = waitForWindows("Veydra", 60s);
  ASSERT_EQ(ids.size(), 1u);
  std::string id = ids[0];
  ASSERT_TRUE(waitFor([&] { return wmState(id).find("Normal") != std::string::npos; }, 20s)) << wmState(id);

  run("xdotool windowsize " + id + " 500 400");
  std::this_thread::sleep_for(700ms);
  std::string info = run("xwininfo -id " + id);
  EXPECT_EQ(field(info, "Width"), 960) << info;
  EXPECT_EQ(field(info, "Height"), 640) << info;

  run("xdotool windowminimize " + id);
  ASSERT_TRUE(waitFor([&] { return wmState(id).find("Iconic") != std::string::npos; }, 10s)) << wmState(id);

  Child second{spawn({VEYDRA_HOST_PATH})};
  int code = waitExit(second.pid, 20s);
  if (code >= 0) second.pid = -1;  // reaped: its number may be reused
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(waitFor([&] { return wmState(id).find("Normal") != std::string::npos; }, 10s)) << wmState(id);
  EXPECT_TRUE(waitFor(
      [&] {
        return std::stoul(run("xdotool getactivewindow").empty() ? "0" : run("xdotool getactivewindow")) ==
               std::stoul(id);
      },
      10s))
      << "the window did not get the focus";
  EXPECT_EQ(windowsNamed("Veydra").size(), 1u);
  std::this_thread::sleep_for(2s);  // let the restored window repaint
  run("import -window root '" + std::string(VEYDRA_ARTIFACT_DIR) + "/host-window-managed.png'");
}

class Driver {
 public:
  explicit Driver(int port) : port_(port), http_("127.0.0.1", port) {
    http_.set_read_timeout(60, 0);
    pid_ = spawn({run("command -v WebKitWebDriver").substr(0, run("command -v WebKitWebDriver").find('\n')),
                  "--port=" + std::to_string(port)});
  }
  ~Driver() {
    if (!session_.empty()) http_.Delete("/session/" + session_);
    stop(pid_);
  }
  Json call(const std::string& method, const std::string& path, const Json& body = Json::object()) {
    httplib::Result r = method == "GET"      ? http_.Get(path)
                        : method == "DELETE" ? http_.Delete(path)
                                             : http_.Post(path, body.dump(), "application/json");
    if (!r) return Json{{"transport", httplib::to_string(r.error())}};
    return Json::parse(r->body, nullptr, false);
  }
  bool start(const std::string& binary) {
    for (int i = 0; i < 100 && !http_.Get("/status"); ++i) std::this_thread::sleep_for(100ms);
    Json caps = {{"capabilities",
                  {{"alwaysMatch",
                    {{"webkitgtk:browserOptions", {{"binary", binary}, {"args", Json::array({"--automation"})}}}}}}}};
    Json r = call("POST", "/session", caps);
    if (!r.contains("value") || !r["value"].contains("sessionId")) {
      std::fprintf(stderr, "session refused: %s\n", r.dump().c_str());
      return false;
    }
    session_ = r["value"]["sessionId"];
    return true;
  }
  Json value(const std::string& method, const std::string& path, const Json& body = Json::object()) {
    Json r = call(method, "/session/" + session_ + path, body);
    return r.contains("value") ? r["value"] : r;
  }
  Json executeAsync(const std::string& script, Json args = Json::array()) {
    return value("POST", "/execute/async", {{"script", script}, {"args", args}});
  }

 private:
  int port_;
  httplib::Client http_;
  pid_t pid_ = -1;
  std::string session_;
};

std::string decodeBase64(const std::string& in) {
  static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int val = 0, bits = -8;
  for (unsigned char c : in) {
    auto pos = chars.find(c);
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
  const host = window.__veydraHost;
  (async () => { BODY })().then((value) => done({ ok: true, value }),
                                (e) => done({ ok: false, error: String(e && e.message), isError: e instanceof Error }));
)JS";

std::string inPage(const std::string& body) {
  std::string s = kInvokeWrapper;
  s.replace(s.find("BODY"), 4, body);
  return s;
}

TEST_F(HostWindowTest, PageFromThePrivateSchemeSavesThroughTheBridge) {
  Driver driver(freePort());
  ASSERT_TRUE(driver.start(VEYDRA_AUTOMATION_HOST_PATH));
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
  EXPECT_EQ(wrote, (Json{{"ok", true}, {"value", "导出内容 ✓"}})) << wrote.dump();

  Json missing = driver.executeAsync(inPage("return await host.invoke('read_text_file', {path: '/nonexistent/x'});"));
  EXPECT_EQ(missing["error"], "读取文件失败：No such file or directory (os error 2)") << missing.dump();

  std::string shot = driver.value("GET", "/screenshot");
  std::ofstream(fs::path(VEYDRA_ARTIFACT_DIR) / "host-bridge.png", std::ios::binary) << decodeBase64(shot);
}

// The native dialogs, answered by a person's keys: a typed path is chosen,
// Escape cancels.
TEST_F(HostWindowTest, NativeDialogsAnswerTheChosenPathOrNull) {
  auto chosen = tmp.path() / "chosen.json";
  std::ofstream(chosen) << "{}";
  Driver driver(freePort());
  ASSERT_TRUE(driver.start(VEYDRA_AUTOMATION_HOST_PATH));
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

  Json cancelled = answerWith(
      "return await host.invoke('dialog_save', {title: '导出到文件', defaultName: 'veydra.json', filters: []});",
      "导出到文件", "key Escape");
  EXPECT_EQ(cancelled, (Json{{"ok", true}, {"value", nullptr}})) << cancelled.dump();
}

TEST_F(HostWindowTest, TheViewNeverLeavesThePrivateSchemeAndHttpOutsideTheListFails) {
  Tripwire tripwire;
  Driver driver(freePort());
  ASSERT_TRUE(driver.start(VEYDRA_AUTOMATION_HOST_PATH));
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

}  // namespace
