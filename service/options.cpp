/*
 * Turns the arguments of the program into a CommandLine, or into a message saying what is wrong.
 * For serve, the flags are read first, in any order; then come the rules that join several of
 * them, and last the two secrets, from the environment and then the settings file. Parsing stops
 * at the first problem, so later ones stay unreported until it is cleared. The environment and the
 * file are reached only through the two functions passed in.
 */
#include "service/options.h"

#include <charconv>

#include "service/names.h"

namespace veydra::service {
namespace {

// Takes the whole text or nothing: "12x", "", "+5" and a number too large for long long all fail,
// and *out then keeps its old value.
bool readNumber(std::string_view text, long long min, long long max, long long* out) {
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || v < min || v > max) return false;
  *out = v;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// KEY=VALUE lines; the value is taken as it stands after trimming blanks.
std::string readSettings(std::string_view text, ServiceOptions& o) {
  // An empty return means success. Lines are applied as they are read, so after an error o may
  // hold some of the file's values. A key given twice keeps the last.
  std::size_t lineNo = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return "设置文件第 " + std::to_string(lineNo) + " 行缺少「=」";
    // Split at the first "=", so a value may itself hold "=", and blanks inside it stay. A "#"
    // later in the line is part of the value.
    std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    if (key == "VEYDRA_BACKUP_KEY") o.backupKey = value;
    else if (key == "VEYDRA_EDIT_PASSPHRASE") o.editPassphrase = value;
    else return "设置文件第 " + std::to_string(lineNo) + " 行的「" + std::string(key) + "」不是已知的设置";
  }
  return {};
}

// Like a base path, but a segment may hold dots (a version), never be one or two dots.
bool isWebPath(std::string_view path) {
  // The length test refuses "", which isBasePath would accept.
  if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
  // With its dots masked the path can go through isBasePath: /kqalm/v1.1.0 becomes /kqalm/v1_1_0.
  // But /kqalm/../x becomes /kqalm/__/x and passes too, so the loop below looks at the real
  // segments.
  std::string masked(path);
  for (char& c : masked)
    if (c == '.') c = '_';
  if (!isBasePath(masked)) return false;
  for (std::size_t start = 1; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  if (host.substr(0, 4) != "127.") return false;
  // A dotted IPv4 address inside 127.0.0.0/8.
  int parts = 2;
  for (std::size_t i = 4; i < host.size(); ++i) {
    if (host[i] == '.') ++parts;
    else if (host[i] < '0' || host[i] > '9') return false;
  }
  // Counting dots alone would accept 127.0..1 and "127.0.0.", which have an empty part.
  return parts == 4 && host.back() != '.' && host.find("..") == std::string_view::npos;
}

// Repeats the defaults of ServiceOptions as text, 67108864 being 64 * 1024 * 1024, so a change
// there has to be made here too.
std::string usageText() {
  return "用法:\n"
         "  veydra-backup serve --data-dir 目录 --listen 主机:端口 [--cert 文件 --key 文件] [选项]\n"
         "  veydra-backup keygen\n"
         "  veydra-backup --help\n"
         "\n"
         "serve 运行备份服务。两个口令来自环境变量 VEYDRA_BACKUP_KEY 和 VEYDRA_EDIT_PASSPHRASE，\n"
         "或来自 --config 指定的设置文件（每行 名称=值，名称同上）；缺少任何一个都不会启动。\n"
         "不给 --cert 和 --key 时使用不加密的 HTTP，且只能监听本机回环地址。\n"
         "\n"
         "serve 的选项:\n"
         "  --data-dir 目录            数据库所在的文件夹（不存在时创建）\n"
         "  --listen 主机:端口         监听地址；端口 0 表示任选一个空闲端口\n"
         "  --cert 文件, --key 文件    TLS 证书链和私钥（PEM）\n"
         "  --config 文件              写有两个口令的设置文件\n"
         "  --base-path 路径           服务的路径（默认 /kqp-backup）\n"
         "  --web-dir 目录             同时提供界面的网页版（npm run build 的 ui/dist）\n"
         "  --web-path 路径            网页版的路径（默认 /kqalm/v1.1.0）\n"
         "  --max-body-bytes 数        请求正文的最大字节数（默认 67108864）\n"
         "  --lock-lease-seconds 数    编辑锁不续期时保留的秒数（默认 300）\n"
         "  --io-timeout-seconds 数    等待客户端下一段数据的最长秒数（默认 30）\n"
         "  --auth-failure-limit 数    每个地址在一个时间窗内允许的口令错误次数（默认 10）\n"
         "  --auth-window-seconds 数   该时间窗的秒数（默认 60）\n"
         "  --threads 数               同时处理的请求数（默认 16）\n"
         "\n"
         "keygen 生成一个新的备份口令（两个短词加 32 位随机十六进制数字）。\n";
}

CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const std::function<std::optional<std::string>(const char*)>& env,
                             const std::function<std::optional<std::string>(const std::string&)>& readFile) {
  CommandLine cl;
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") return cl;
  if (args[0] == "keygen") {
    cl.command = Command::Keygen;
    if (args.size() > 1) cl.error = "keygen 不带参数";
    return cl;
  }
  if (args[0] != "serve") {
    cl.error = "没有这个命令：" + args[0];
    return cl;
  }
  cl.command = Command::Serve;
  ServiceOptions& o = cl.options;
  std::string listen, config;
  // Returns a copy of cl as filled so far, so callers must look at error before the other members.
  auto fail = [&](std::string message) {
    cl.error = std::move(message);
    return cl;
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Help takes no value, so it is tested before one is fetched. Right after an option that wants
    // a value, "--help" is taken as that value.
    if (flag == "--help" || flag == "-h") {
      cl.command = Command::Help;
      return cl;
    }
    if (i + 1 >= args.size()) return fail(flag + " 缺少取值");
    const std::string& value = args[++i];
    long long n = 0;
    if (flag == "--data-dir") {
      o.dataDir = value;
    } else if (flag == "--listen") {
      listen = value;
    } else if (flag == "--cert") {
      o.certFile = value;
    } else if (flag == "--key") {
      o.keyFile = value;
    } else if (flag == "--config") {
      config = value;
    } else if (flag == "--base-path") {
      if (!isBasePath(value)) return fail("--base-path 应当形如 /kqp-backup");
      o.basePath = value;
    } else if (flag == "--web-dir") {
      o.webDir = value;
    } else if (flag == "--web-path") {
      if (!isWebPath(value)) return fail("--web-path 应当形如 /kqalm/v1.1.0");
      o.webPath = value;
    } else if (flag == "--max-body-bytes") {
      if (!readNumber(value, 1024, 1LL << 32, &n)) return fail("--max-body-bytes 应为 1024 到 4294967296");
      o.maxBodyBytes = static_cast<std::size_t>(n);
    } else if (flag == "--lock-lease-seconds") {
      if (!readNumber(value, 1, 86400, &n)) return fail("--lock-lease-seconds 应为 1 到 86400");
      o.lockLeaseSeconds = static_cast<int>(n);
    } else if (flag == "--io-timeout-seconds") {
      if (!readNumber(value, 1, 3600, &n)) return fail("--io-timeout-seconds 应为 1 到 3600");
      o.ioTimeoutSeconds = static_cast<int>(n);
    } else if (flag == "--auth-failure-limit") {
      if (!readNumber(value, 1, 100000, &n)) return fail("--auth-failure-limit 应为 1 到 100000");
      o.authFailureLimit = static_cast<std::size_t>(n);
    } else if (flag == "--auth-window-seconds") {
      if (!readNumber(value, 1, 86400, &n)) return fail("--auth-window-seconds 应为 1 到 86400");
      o.authWindowSeconds = static_cast<int>(n);
    } else if (flag == "--threads") {
      if (!readNumber(value, 1, 1024, &n)) return fail("--threads 应为 1 到 1024");
      o.threads = static_cast<int>(n);
    } else {
      return fail("没有这个选项：" + flag);
    }
  }
  if (o.dataDir.empty()) return fail("缺少 --data-dir");
  if (listen.empty()) return fail("缺少 --listen");
  // The last colon, since an IPv6 host holds colons itself: [::1]:0 splits into [::1] and 0. A
  // colon in first place means there is no host.
  std::size_t colon = listen.rfind(':');
  long long port = 0;
  if (colon == std::string::npos || colon == 0 ||
      !readNumber(std::string_view(listen).substr(colon + 1), 0, 65535, &port))
    return fail("--listen 应当形如 主机:端口");
  o.host = listen.substr(0, colon);
  if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']') o.host = o.host.substr(1, o.host.size() - 2);
  o.port = static_cast<int>(port);
  // tls() looks only at certFile, so this rule is what guarantees a key file beside it.
  if (o.certFile.empty() != o.keyFile.empty()) return fail("--cert 与 --key 必须一起给出");
  // The added "/" compares whole segments: with the default base path, /kqp-backup/web is refused
  // and /kqp-backup2 is not.
  if (o.webPath == o.basePath || o.webPath.rfind(o.basePath + "/", 0) == 0)
    return fail("--web-path 不能在 --base-path 之下");
  if (!o.tls() && !isLoopbackHost(o.host)) return fail("不加密的 HTTP 只能监听本机回环地址；请给出 --cert 和 --key");

  // A variable set to nothing gives an empty secret, refused below like a missing one.
  if (auto v = env("VEYDRA_BACKUP_KEY")) o.backupKey = *v;
  if (auto v = env("VEYDRA_EDIT_PASSPHRASE")) o.editPassphrase = *v;
  if (!config.empty()) {
    auto text = readFile(config);
    if (!text) return fail("读不了设置文件：" + config);
    // The file is the more deliberate source: its values win over the environment.
    if (std::string error = readSettings(*text, o); !error.empty()) return fail(error);
  }
  // Checked after both sources, so each secret may come from either. An empty value in the file
  // also replaces the one from the environment and ends here.
  if (o.backupKey.empty()) return fail("缺少备份口令：请设置 VEYDRA_BACKUP_KEY，或写进 --config 指定的文件");
  if (o.editPassphrase.empty()) return fail("缺少编辑口令：请设置 VEYDRA_EDIT_PASSPHRASE，或写进 --config 指定的文件");
  return cl;
}

}  // namespace veydra::service
