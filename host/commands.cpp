/*
 * Turns a command name from the page into work and gives one answer back. CommandRunner::run looks
 * the name up in a static table and passes the handler a Call with the arguments, the body and two
 * callbacks. Quick handlers reply and finish at once, store and text file work goes through
 * offMainThread and is answered through post_, and dialogs answer from their own callback. Paths
 * picked in dialogs go into two sets of chosen paths, which must hold a path before a text file
 * command may touch it.
 */
#include "host/commands.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace veydra::host {

using core::Json;

namespace {

// Thrown by textArg and turned into a failure answer by run, so a handler must read its required
// arguments before it replies or starts work; otherwise the command could be answered twice.
struct BadArguments {
  std::string message;
};

// A missing name, or arguments that are no object, look the same as an explicit null. The result
// may point into args, so it must not outlive them.
const Json& member(const Json& args, const char* name) {
  static const Json kNull;
  if (!args.is_object()) return kNull;
  auto it = args.find(name);
  return it == args.end() ? kNull : *it;
}

std::string textArg(const Json& args, const char* name) {
  const Json& v = member(args, name);
  if (!v.is_string()) throw BadArguments{std::string("参数 ") + name + " 必须是文本"};
  return v.get<std::string>();
}

// A value of the wrong type counts as absent: a title of 5 gives the fallback, not an error.
std::string optionalText(const Json& args, const char* name, std::string fallback) {
  const Json& v = member(args, name);
  return v.is_string() ? v.get<std::string>() : fallback;
}

// Malformed entries are skipped, not refused: [7, {"name": "Text", "extensions": ["txt", 3]}]
// gives one filter, Text, with txt alone.
std::vector<FileFilter> filtersArg(const Json& args) {
  std::vector<FileFilter> filters;
  const Json& list = member(args, "filters");
  if (!list.is_array()) return filters;
  for (const auto& f : list) {
    if (!f.is_object()) continue;
    FileFilter filter{optionalText(f, "name", ""), {}};
    const Json& exts = member(f, "extensions");
    if (exts.is_array())
      for (const auto& e : exts)
        if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
    filters.push_back(std::move(filter));
  }
  return filters;
}

// The text is moved, never copied: it can be hundreds of megabytes.
Answer fromLoad(storage::Outcome<std::optional<std::string>>&& r) {
  if (!r.ok) return Answer::failure(std::move(r.error));
  // The outer dereference reaches the outcome's value, the inner one its text. Success without a
  // text is answered as null, which the page can tell from an empty text.
  return *r.value ? Answer::ofText(std::move(**r.value)) : Answer::null();
}

Answer fromDone(const storage::Outcome<storage::Done>& r) { return r.ok ? Answer::null() : Answer::failure(r.error); }

// What a handler gets: the arguments, the body text, where to answer, and
// when the queue may move on. Plain commands answer and finish at once.
struct Call {
  // These refer to what run holds, so they end when run returns. A handler that answers later must
  // copy reply and finished, as dialogDone does.
  const Json& args;
  std::optional<std::string>& body;
  Reply& reply;
  std::function<void()>& finished;
  void answer(Answer a) const {
    reply(std::move(a));
    finished();
  }
};

// The dialog's answer: the chosen path, or null when the person cancelled.
// The chosen path is remembered for the file command of this dialog's kind.
std::function<void(std::optional<std::string>)> dialogDone(const Call& c, std::set<std::string>& chosen) {
  return [reply = c.reply, finished = c.finished, &chosen](std::optional<std::string> path) {
    // Remembered before the reply, so a file command the page sends on receiving the path already
    // finds it here.
    if (path) chosen.insert(*path);
    reply(path ? Answer::ofText(*path) : Answer::null());
    finished();
  };
}

Json resultJson(const HttpResult& r) {
  Json headers = Json::object();
  for (const auto& [name, value] : r.headers) {
    // Repeated headers are joined as a fetch Headers object would show them.
    if (headers.contains(name)) headers[name] = headers[name].get<std::string>() + ", " + value;
    else headers[name] = value;
  }
  return Json{{"status", r.status}, {"headers", headers}, {"body", r.body}};
}

}  // namespace

std::string Answer::envelope() const {
  Json j = Json::object();
  j["ok"] = kind != Kind::kError;
  switch (kind) {
    case Kind::kNull: j["value"] = nullptr; break;
    case Kind::kText: j["value"] = text; break;
    case Kind::kJson: j["value"] = json; break;
    case Kind::kError: j["error"] = text; break;
  }
  // By default dump throws on text that is not UTF-8, which an HTTP body may be; replace writes
  // U+FFFD instead. A text answer "hi" becomes {"ok":true,"value":"hi"}.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

CommandRunner::CommandRunner(storage::StoreService& store, HttpClient& http, DialogPort& dialogs, MainThreadPost post)
    : store_(store), http_(http), dialogs_(dialogs), post_(std::move(post)) {}

struct CommandRunner::Table {
  using Handler = void (*)(CommandRunner&, const Call&);
  // The transparent comparison lets knows search with a string_view without building a string.
  std::map<std::string, Handler, std::less<>> handlers;
};

const CommandRunner::Table& CommandRunner::table() {
  static const Table kTable{{
      // A store of hundreds of megabytes takes seconds to read or write: the
      // window's thread goes on drawing meanwhile.
      {"load_store",
       [](CommandRunner& r, const Call& c) {
         r.offMainThread([&store = r.store_] { return fromLoad(store.loadStore()); }, c.reply, c.finished);
       }},
      {"load_store_backup",
       [](CommandRunner& r, const Call& c) {
         r.offMainThread([&store = r.store_] { return fromLoad(store.loadStoreBackup()); }, c.reply, c.finished);
       }},
      {"set_aside_store", [](CommandRunner& r, const Call& c) { c.answer(fromLoad(r.store_.setAsideStore())); }},
      {"save_store",
       [](CommandRunner& r, const Call& c) {
         std::string json = c.body ? std::move(*c.body) : textArg(c.args, "json");
         r.offMainThread(
             [&store = r.store_, json = std::move(json)] {
               // The second argument is the unused room in the string's buffer: 900 bytes in a
               // capacity of 1000 give 100.
               return fromDone(store.saveStore(json, json.capacity() - json.size()));
             },
             c.reply, c.finished);
       }},
      {"read_text_file",
       [](CommandRunner& r, const Call& c) {
         std::string path = textArg(c.args, "path");
         // Checked before the file thread starts, so that thread never reads the sets the dialogs
         // fill.
         if (std::string refusal = r.userFileRefusal(path, false); !refusal.empty())
           return c.answer(Answer::failure("读取文件失败：" + refusal));
         r.offMainThread(
             [&store = r.store_, path] {
               auto read = store.readTextFile(path);
               return read.ok ? Answer::ofText(std::move(*read.value)) : Answer::failure(read.error);
             },
             c.reply, c.finished);
       }},
      {"write_text_file",
       [](CommandRunner& r, const Call& c) {
         std::string path = textArg(c.args, "path");
         std::string text = c.body ? std::move(*c.body) : textArg(c.args, "text");
         if (std::string refusal = r.userFileRefusal(path, true); !refusal.empty())
           return c.answer(Answer::failure("写入文件失败：" + refusal));
         r.offMainThread(
             [&store = r.store_, path, text = std::move(text)] { return fromDone(store.writeTextFile(path, text)); },
             c.reply, c.finished);
       }},
      {"dialog_open",
       [](CommandRunner& r, const Call& c) {
         // Nothing is finished here: the queue stays held until the dialog's callback runs.
         r.dialogs_.openFile(optionalText(c.args, "title", "打开文件"), filtersArg(c.args),
                             dialogDone(c, r.chosenToOpen_));
       }},
      {"dialog_save",
       [](CommandRunner& r, const Call& c) {
         r.dialogs_.saveFile(optionalText(c.args, "title", "保存文件"), optionalText(c.args, "defaultName", ""),
                             filtersArg(c.args), dialogDone(c, r.chosenToSave_));
       }},
      {"http_request",
       [](CommandRunner& r, const Call& c) {
         HttpRequest request;
         request.id = textArg(c.args, "id");
         request.method = optionalText(c.args, "method", "GET");
         request.url = textArg(c.args, "url");
         const Json& headers = member(c.args, "headers");
         if (headers.is_object())
           for (const auto& [name, value] : headers.items())
             if (value.is_string()) request.headers.emplace_back(name, value.get<std::string>());
         const Json& b = member(c.args, "body");
         if (b.is_string()) request.body = b.get<std::string>();
         const Json& timeout = member(c.args, "timeoutMs");
         // Negative values become 0 and fractions are cut, so 1500.7 gives 1500. Without a number
         // the request keeps its own default.
         if (timeout.is_number()) request.timeoutMs = std::max<long>(0, timeout.get<long>());
         // The transfer runs on its own thread; the queue moves on at once so that
         // http_cancel can reach it.
         auto post = r.post_;
         r.http_.start(std::move(request), [reply = c.reply, post](HttpResult result) {
           auto answer = std::make_shared<Answer>(result.ok ? Answer::ofJson(resultJson(result))
                                                            : Answer::failure(result.error));
           post([reply, answer] { reply(std::move(*answer)); });
         });
         c.finished();
       }},
      {"http_cancel",
       [](CommandRunner& r, const Call& c) {
         r.http_.cancel(textArg(c.args, "id"));
         c.answer(Answer::null());
       }},
  }};
  return kTable;
}

CommandRunner::~CommandRunner() {
  // Destroying a thread that is still joinable ends the program, and the work uses the store by
  // reference, so wait for it.
  if (fileThread_.joinable()) fileThread_.join();
}

void CommandRunner::offMainThread(std::function<Answer()> work, Reply reply, std::function<void()> finished) {
  // Commands run one at a time, so the previous file thread has answered.
  if (fileThread_.joinable()) fileThread_.join();
  fileThread_ = std::thread(
      [work = std::move(work), reply = std::move(reply), finished = std::move(finished), post = post_] {
        // Shared so that the posted closure, whose captures are const, can still move the text
        // out.
        auto answer = std::make_shared<Answer>(work());
        post([reply, finished, answer] {
          reply(std::move(*answer));
          finished();
        });
      });
}

// Returns an empty string when the path is allowed, else the reason. The path must equal the
// dialog's text exactly: after /a/x.txt was chosen, /a/./x.txt is refused. A file chosen for
// opening is not thereby writable.
std::string CommandRunner::userFileRefusal(const std::string& path, bool forWriting) {
  const auto& chosen = forWriting ? chosenToSave_ : chosenToOpen_;
  if (!std::filesystem::path(path).is_absolute() || !chosen.count(path))
    return forWriting ? "只能写入在保存对话框里选定的文件" : "只能读取在打开对话框里选定的文件";
  auto dir = store_.ensureDataDirectory();
  if (dir.ok) {
    std::error_code e;
    // Resolves links and dots, and also accepts a save target that does not exist yet.
    auto folder = std::filesystem::weakly_canonical(*dir.value, e);
    auto target = std::filesystem::weakly_canonical(path, e);
    // Compares whole path components: with the folder /d/app, /d/app/s.json uses up the folder and
    // is refused, while /d/app2/s.json differs at the second name and passes.
    auto [f, t] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    if (!e && f == folder.end()) return "Veydra 自己的数据文件夹里的文件不能这样读写";
  }
  return {};
}

bool CommandRunner::knows(std::string_view command) { return table().handlers.count(command) != 0; }

void CommandRunner::run(const std::string& command, const Json& args, std::optional<std::string> body, Reply reply,
                        std::function<void()> finished) {
  Call call{args, body, reply, finished};
  const auto& handlers = table().handlers;
  auto it = handlers.find(command);
  // Unknown names are finished too, or the queue would wait forever.
  if (it == handlers.end()) return call.answer(Answer::failure("没有这个命令：" + command));
  try {
    it->second(*this, call);
  } catch (const BadArguments& e) {
    // save_store with neither body nor json answers "命令 save_store 的参数 json 必须是文本".
    call.answer(Answer::failure("命令 " + command + " 的" + e.message));
  }
}

}  // namespace veydra::host
