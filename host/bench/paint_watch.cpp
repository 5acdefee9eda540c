// veydra_paint_watch: starts a program on the X display it runs on and tells,
// seen from outside the program, how long the program took until its picture
// on screen stopped changing (for the host: its rows are painted), then how
// many processor seconds the program and its child processes spend while
// nothing happens, then how much memory they hold (the sum of their Pss), before
// and after a few turns of the mouse wheel. One line of JSON on standard output.
//
//   veydra_paint_watch [--quiet-ms 1500] [--timeout-ms 60000] [--min-pixels 400]
//                      [--settle-ms 1000] [--idle-ms 5000] [--scroll X,Y,TURNS]
//                      [--final picture.ppm] [--pictures folder] -- program [arguments...]
//
// A change of the screen counts when more than --min-pixels pixels differ from
// the last picture that counted, so a blinking caret is no change. The watch
// ends when no change counted for --quiet-ms and the program spent under a
// tenth of a processor meanwhile; the program's picture was finished at the
// last change that counted.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  int quietMs = 1500;
  int timeoutMs = 60000;
  long minPixels = 400;
  int settleMs = 1000;
  int idleMs = 5000;
  int scrollX = -1, scrollY = -1, scrollTurns = 0;
  std::string finalPicture;
  std::string pictures;  // a folder: every change that counted, as change-N-MS.ppm
  std::vector<char*> command;
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "veydra_paint_watch: %s\n", why.c_str());
  std::exit(2);
}

Options parse(int argc, char** argv) {
  Options o;
  int i = 1;
  auto value = [&](const char* name) -> std::string {
    if (i + 1 >= argc) fail(std::string(name) + " needs a value");
    return argv[++i];
  };
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--quiet-ms") o.quietMs = std::stoi(value("--quiet-ms"));
    else if (a == "--timeout-ms") o.timeoutMs = std::stoi(value("--timeout-ms"));
    else if (a == "--min-pixels") o.minPixels = std::stol(value("--min-pixels"));
    else if (a == "--settle-ms") o.settleMs = std::stoi(value("--settle-ms"));
    else if (a == "--idle-ms") o.idleMs = std::stoi(value("--idle-ms"));
    else if (a == "--final") o.finalPicture = value("--final");
    else if (a == "--pictures") o.pictures = value("--pictures");
    else if (a == "--scroll") {
      if (std::sscanf(value("--scroll").c_str(), "%d,%d,%d", &o.scrollX, &o.scrollY, &o.scrollTurns) != 3)
        fail("--scroll takes X,Y,TURNS");
    } else fail("unknown option " + a);
  }
  for (; i < argc; ++i) o.command.push_back(argv[i]);
  if (o.command.empty()) fail("no program given (after --)");
  o.command.push_back(nullptr);
  return o;
}

// ---- the process tree ----------------------------------------------------------

struct ProcStat {
  int ppid = 0;
  long ticks = 0;  // utime + stime
  std::string comm;
};

std::map<int, ProcStat> allProcesses() {
  std::map<int, ProcStat> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream f(entry.path() / "stat");
    std::string line;
    if (!std::getline(f, line)) continue;
    auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    ProcStat p;
    p.comm = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string w; rest >> w && fields.size() < 13;) fields.push_back(w);
    if (fields.size() < 13) continue;
    p.ppid = std::stoi(fields[1]);
    p.ticks = std::stol(fields[11]) + std::stol(fields[12]);
    out[std::stoi(name)] = p;
  }
  return out;
}

// The program and everything it started, as it stands now.
std::map<int, ProcStat> tree(int root) {
  auto all = allProcesses();
  std::map<int, ProcStat> mine;
  if (!all.count(root)) return mine;
  mine[root] = all[root];
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, p] : all)
      if (!mine.count(pid) && mine.count(p.ppid)) {
        mine[pid] = p;
        grew = true;
      }
  }
  return mine;
}

// Pss of one process, and its parts: anonymous memory (heaps) and mapped files (code, fonts).
struct Pss {
  long total = 0, anon = 0, file = 0;
};

Pss pssOf(int pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/smaps_rollup");
  Pss p;
  for (std::string line; std::getline(f, line);) {
    if (line.rfind("Pss:", 0) == 0) p.total = std::atol(line.c_str() + 4);
    else if (line.rfind("Pss_Anon:", 0) == 0) p.anon = std::atol(line.c_str() + 9);
    else if (line.rfind("Pss_File:", 0) == 0) p.file = std::atol(line.c_str() + 9);
  }
  return p;
}

struct Mapping {
  long sizeKb = 0, pssKb = 0;
  std::string name;
};

// The mappings of one process holding the most Pss: which heap or file it is.
std::vector<Mapping> largestMappings(int pid, size_t n) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<Mapping> all;
  for (std::string line; std::getline(f, line);) {
    unsigned long lo = 0, hi = 0;
    char perms[8] = {};
    int nameAt = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx %7s %*s %*s %*s %n", &lo, &hi, perms, &nameAt) >= 3 && nameAt > 0 &&
        line.find(':') != 0 && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
      Mapping m;
      m.sizeKb = static_cast<long>((hi - lo) / 1024);
      m.name = nameAt < static_cast<int>(line.size()) ? line.substr(nameAt) : "[anon]";
      if (m.name.empty()) m.name = "[anon]";
      all.push_back(m);
    } else if (!all.empty() && line.rfind("Pss:", 0) == 0) {
      all.back().pssKb = std::atol(line.c_str() + 4);
    }
  }
  std::sort(all.begin(), all.end(), [](const Mapping& a, const Mapping& b) { return a.pssKb > b.pssKb; });
  if (all.size() > n) all.resize(n);
  return all;
}

std::string jsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

// ---- the screen ----------------------------------------------------------------

struct ScreenWatch {
  Display* display = nullptr;
  Window root = 0;
  int width = 0, height = 0;
  int damageEvent = 0, damageError = 0;
  Damage damage = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};

  void open() {
    display = XOpenDisplay(nullptr);
    if (!display) fail("no X display (run under xvfb-run)");
    root = DefaultRootWindow(display);
    int scr = DefaultScreen(display);
    width = DisplayWidth(display, scr);
    height = DisplayHeight(display, scr);
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) fail("the X server has no DAMAGE extension");
    if (!XShmQueryExtension(display)) fail("the X server has no MIT-SHM extension");
    image = XShmCreateImage(display, DefaultVisual(display, scr), DefaultDepth(display, scr), ZPixmap, nullptr, &shm,
                            width, height);
    if (!image || image->bits_per_pixel != 32) fail("only 32-bit screens are read");
    shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(display, &shm);
    XSync(display, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);
    // Damage of the root window covers everything drawn on the screen.
    damage = XDamageCreate(display, root, XDamageReportNonEmpty);
    XSync(display, False);
  }

  std::vector<uint32_t> capture() {
    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    std::vector<uint32_t> px(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      std::memcpy(&px[static_cast<size_t>(y) * width], image->data + static_cast<size_t>(y) * image->bytes_per_line,
                  static_cast<size_t>(width) * 4);
    return px;
  }

  // Waits up to `ms` for drawing; answers whether any happened (and clears it).
  bool waitForDamage(int ms) {
    bool damaged = false;
    if (!XPending(display)) {
      pollfd p{ConnectionNumber(display), POLLIN, 0};
      poll(&p, 1, ms);
    }
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == damageEvent + XDamageNotify) damaged = true;
    }
    if (damaged) {
      XDamageSubtract(display, damage, None, None);
      XFlush(display);
    }
    return damaged;
  }

  void wheel(int x, int y, int turns) {
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XFlush(display);
    for (int i = 0; i < turns; ++i) {
      XTestFakeButtonEvent(display, 5, True, 0);
      XTestFakeButtonEvent(display, 5, False, 0);
      XFlush(display);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  }

  void writePpm(const std::string& path, const std::vector<uint32_t>& px) const {
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << width << ' ' << height << "\n255\n";
    std::string row(static_cast<size_t>(width) * 3, '\0');
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t v = px[static_cast<size_t>(y) * width + x];
        row[x * 3] = static_cast<char>(v >> 16);
        row[x * 3 + 1] = static_cast<char>(v >> 8);
        row[x * 3 + 2] = static_cast<char>(v);
      }
      f.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
  }
};

long differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  long n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += ((a[i] ^ b[i]) & 0xffffffu) != 0;
  return n;
}

struct Watch {
  std::vector<double> changes;  // ms since the start, one per change that counted
  std::vector<uint32_t> last;   // the picture of the last change that counted
  int repaints = 0;             // drawing seen at all, counted or not
  bool timedOut = false;
  bool ended = false;  // the program ended by itself
  std::string pictures;
};

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

long treeTicks(int root) {
  long ticks = 0;
  for (const auto& [pid, p] : tree(root)) ticks += p.ticks;
  return ticks;
}

// Watches the screen until no change counted for quietMs while the program
// and its children were all but idle (under a tenth of one processor): a
// program still reading its data behind an unchanged window is not done.
void watchUntilQuiet(ScreenWatch& s, Watch& w, int child, Clock::time_point t0, double fromMs, int quietMs,
                     int timeoutMs, long minPixels) {
  double lastChange = fromMs;
  // Samples of the tree's processor ticks, to know what it spent over the last quietMs.
  std::vector<std::pair<double, long>> spent{{fromMs, treeTicks(child)}};
  const double tickMs = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  for (;;) {
    double now = msSince(t0);
    if (now - spent.back().first >= 100) spent.emplace_back(now, treeTicks(child));
    if (now - lastChange >= quietMs) {
      // The sample nearest to quietMs ago.
      auto from = spent.front();
      for (const auto& sample : spent)
        if (sample.first <= now - quietMs) from = sample;
      double busyMs = static_cast<double>(spent.back().second - from.second) * tickMs;
      if (now - from.first >= quietMs * 0.9 && busyMs <= 0.1 * (spent.back().first - from.first)) return;
    }
    if (now - fromMs >= timeoutMs) {
      w.timedOut = true;
      return;
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      w.ended = true;
      return;
    }
    if (!s.waitForDamage(20)) continue;
    double at = msSince(t0);
    ++w.repaints;
    auto picture = s.capture();
    if (differing(picture, w.last) > minPixels) {
      if (!w.pictures.empty())
        s.writePpm(w.pictures + "/change-" + std::to_string(w.changes.size() + 1) + "-" +
                       std::to_string(static_cast<int>(at)) + ".ppm",
                   picture);
      w.changes.push_back(at);
      w.last = std::move(picture);
      lastChange = at;
    }
  }
}

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  void add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y); }
  std::string json() const {
    if (x1 < 0) return "null";
    return "[" + std::to_string(x0) + "," + std::to_string(y0) + "," + std::to_string(x1 + 1) + "," +
           std::to_string(y1 + 1) + "]";
  }
};

// Processor seconds the tree spends over `ms`, with the drawing seen meanwhile
// and the box around the pixels it changed.
double idleCpuSeconds(ScreenWatch& s, int root, int ms, int* repaints, Box* changed) {
  auto before = tree(root);
  auto start = Clock::now();
  *repaints = 0;
  *changed = Box{};
  auto last = s.capture();
  while (msSince(start) < ms)
    if (s.waitForDamage(std::max(1, ms - static_cast<int>(msSince(start))))) {
      ++*repaints;
      auto now = s.capture();
      for (size_t i = 0; i < now.size(); ++i)
        if (((now[i] ^ last[i]) & 0xffffffu) != 0)
          changed->add(static_cast<int>(i % s.width), static_cast<int>(i / s.width));
      last = std::move(now);
    }
  auto after = tree(root);
  long ticks = 0;
  for (const auto& [pid, p] : after) ticks += p.ticks - (before.count(pid) ? before[pid].ticks : 0);
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string memoryJson(int root, long* total) {
  std::string parts = "[";
  *total = 0;
  bool first = true;
  for (const auto& [pid, p] : tree(root)) {
    Pss kb = pssOf(pid);
    *total += kb.total;
    if (!first) parts += ',';
    first = false;
    std::string largest = "[";
    for (const auto& m : largestMappings(pid, 4))
      largest += (largest.size() > 1 ? "," : "") + std::string("{\"name\":") + jsonText(m.name) +
                 ",\"size_kb\":" + std::to_string(m.sizeKb) + ",\"pss_kb\":" + std::to_string(m.pssKb) + "}";
    parts += "{\"comm\":" + jsonText(p.comm) + ",\"pss_kb\":" + std::to_string(kb.total) +
             ",\"anon_kb\":" + std::to_string(kb.anon) + ",\"file_kb\":" + std::to_string(kb.file) +
             ",\"largest\":" + largest + "]}";
  }
  return parts + "]";
}

}  // namespace

int main(int argc, char** argv) {
  Options o = parse(argc, argv);
  ScreenWatch s;
  s.open();
  Watch w;
  w.pictures = o.pictures;
  w.last = s.capture();
  while (s.waitForDamage(0)) {
  }

  auto t0 = Clock::now();
  pid_t child = fork();
  if (child < 0) fail("fork failed");
  if (child == 0) {
    execvp(o.command[0], o.command.data());
    std::fprintf(stderr, "veydra_paint_watch: cannot start %s: %s\n", o.command[0], std::strerror(errno));
    _exit(127);
  }

  watchUntilQuiet(s, w, child, t0, 0, o.quietMs, o.timeoutMs, o.minPixels);
  std::string out = "{";
  auto add = [&](const std::string& key, const std::string& v) {
    if (out.size() > 1) out += ',';
    out += jsonText(key) + ":" + v;
  };
  std::string changes = "[";
  for (size_t i = 0; i < w.changes.size(); ++i) changes += (i ? "," : "") + std::to_string(w.changes[i]);
  changes += "]";
  add("painted_ms", w.changes.empty() ? "null" : std::to_string(w.changes.back()));
  add("changes_ms", changes);
  add("repaints", std::to_string(w.repaints));
  add("timed_out", w.timedOut ? "true" : "false");
  add("ended", w.ended ? "true" : "false");
  if (!o.finalPicture.empty()) s.writePpm(o.finalPicture, w.last);

  if (!w.ended) {
    std::this_thread::sleep_for(std::chrono::milliseconds(o.settleMs));
    int repaints = 0;
    Box box;
    add("idle_cpu_s", std::to_string(idleCpuSeconds(s, child, o.idleMs, &repaints, &box)));
    add("idle_repaints", std::to_string(repaints));
    add("idle_changed_box", box.json());
    long pss = 0;
    add("processes", memoryJson(child, &pss));
    add("pss_kb", std::to_string(pss));
    if (o.scrollTurns > 0) {
      Watch after;
      after.last = s.capture();
      double at = msSince(t0);
      s.wheel(o.scrollX, o.scrollY, o.scrollTurns);
      watchUntilQuiet(s, after, child, t0, at, o.quietMs, o.timeoutMs, o.minPixels);
      add("scroll_changes", std::to_string(after.changes.size()));
      add("scroll_settled_ms", after.changes.empty() ? "0" : std::to_string(after.changes.back() - at));
      std::this_thread::sleep_for(std::chrono::milliseconds(o.settleMs));
      add("scroll_idle_cpu_s", std::to_string(idleCpuSeconds(s, child, o.idleMs, &repaints, &box)));
      add("scroll_idle_repaints", std::to_string(repaints));
      add("scroll_idle_changed_box", box.json());
      long pssAfter = 0;
      memoryJson(child, &pssAfter);
      add("pss_after_scroll_kb", std::to_string(pssAfter));
    }
  }
  add("window_px", "[" + std::to_string(s.width) + "," + std::to_string(s.height) + "]");
  std::printf("%s}\n", out.c_str());
  std::fflush(stdout);

  // End the program and whatever it started that outlives it.
  auto left = tree(child);
  kill(child, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (const auto& [pid, p] : left) {
    if (pid == child) continue;
    if (kill(pid, 0) == 0) kill(pid, SIGKILL);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return 0;
}
