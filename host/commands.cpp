#include "host/commands.h"

#include <memory>

namespace veydra::host {

using core::Json;

namespace {

struct BadArguments {
  std::string message;
};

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

std::string optionalText(const Json& args, const char* name, std::string fallback) {
  const Json& v = member(args, name);
  return v.is_string() ? v.get<std::string>() : fallback;
}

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

Answer fromLoad(const storage::Outcome<std::optional<std::string>>& r) {
  if (!r.ok) return Answer::failure(r.error);
  return *r.value ? Answer::ofText(**r.value) : Answer::null();
}

Answer fromDone(const storage::Outcome<storage::Done>& r) {
  return r.ok ? Answer::null() : Answer::failure(r.error);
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
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

CommandRunner::CommandRunner(storage::StoreService& store, HttpClient& http, DialogPort& dialogs,
                             MainThreadPost post)
    : store_(store), http_(http), dialogs_(dialogs), post_(std::move(post)) {}

void CommandRunner::run(const std::string& command, const Json& args, std::optional<std::string> body,
                        Reply reply, std::function<void()> finished) {
  auto answerNow = [&](Answer a) {
    reply(std::move(a));
    finished();
  };
  try {
    if (command == "load_store") return answerNow(fromLoad(store_.loadStore()));
    if (command == "load_store_backup") return answerNow(fromLoad(store_.loadStoreBackup()));
    if (command == "save_store") {
      std::string json = body ? std::move(*body) : textArg(args, "json");
      return answerNow(fromDone(store_.saveStore(json)));
    }
    if (command == "read_text_file") {
      auto r = store_.readTextFile(textArg(args, "path"));
      return answerNow(r.ok ? Answer::ofText(std::move(*r.value)) : Answer::failure(r.error));
    }
    if (command == "write_text_file") {
      std::string path = textArg(args, "path");
      std::string text = body ? std::move(*body) : textArg(args, "text");
      return answerNow(fromDone(store_.writeTextFile(path, text)));
    }
    if (command == "dialog_open" || command == "dialog_save") {
      auto done = [reply, finished](std::optional<std::string> path) {
        reply(path ? Answer::ofText(*path) : Answer::null());
        finished();
      };
      if (command == "dialog_open")
        dialogs_.openFile(optionalText(args, "title", "打开文件"), filtersArg(args), done);
      else
        dialogs_.saveFile(optionalText(args, "title", "保存文件"), optionalText(args, "defaultName", ""),
                          filtersArg(args), done);
      return;
    }
    if (command == "http_request") {
      HttpRequest request;
      request.id = textArg(args, "id");
      request.method = optionalText(args, "method", "GET");
      request.url = textArg(args, "url");
      const Json& headers = member(args, "headers");
      if (headers.is_object())
        for (const auto& [name, value] : headers.items())
          if (value.is_string()) request.headers.emplace_back(name, value.get<std::string>());
      const Json& b = member(args, "body");
      if (b.is_string()) request.body = b.get<std::string>();
      const Json& timeout = member(args, "timeoutMs");
      if (timeout.is_number()) request.timeoutMs = std::max<long>(0, timeout.get<long>());
      // The transfer runs on its own thread; the queue moves on at once so that
      // http_cancel can reach it.
      auto post = post_;
      http_.start(std::move(request), [reply, post](HttpResult r) {
        auto answer = std::make_shared<Answer>(r.ok ? Answer::ofJson(resultJson(r)) : Answer::failure(r.error));
        post([reply, answer] { reply(std::move(*answer)); });
      });
      finished();
      return;
    }
    if (command == "http_cancel") {
      http_.cancel(textArg(args, "id"));
      return answerNow(Answer::null());
    }
    answerNow(Answer::failure("没有这个命令：" + command));
  } catch (const BadArguments& e) {
    answerNow(Answer::failure("命令 " + command + " 的" + e.message));
  }
}

}  // namespace veydra::host
