// The commands the interface may call, by name with one JSON object of named
// arguments, answering one JSON value or one error text. Window-system parts
// (dialogs, getting back onto the main thread) come in through ports, so the
// table runs the same under a test as in the window.
//
//   runner.run("save_store", {}, R"({"format":"kq-almanac-store",...})", reply, finished);
//     → reply(Answer::null())       or reply(Answer::failure("拒绝保存非法 JSON：..."))
//   runner.run("load_store", {}, std::nullopt, reply, finished)
//     → reply(Answer::text("..."))  or reply(Answer::null()) on a first run
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.h"
#include "host/http_client.h"
#include "storage/store_service.h"

namespace veydra::host {

struct Answer {
  enum class Kind { kNull, kText, kJson, kError } kind = Kind::kNull;
  std::string text;  // kText: the value; kError: the message
  core::Json json;   // kJson

  static Answer null() { return {}; }
  static Answer ofText(std::string t) { return {Kind::kText, std::move(t), {}}; }
  static Answer ofJson(core::Json j) { return {Kind::kJson, {}, std::move(j)}; }
  static Answer failure(std::string m) { return {Kind::kError, std::move(m), {}}; }
  // {"ok":true,"value":...} or {"ok":false,"error":"..."}: the form answered
  // on the private scheme.
  std::string envelope() const;
};
using Reply = std::function<void(Answer)>;

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

class DialogPort {
 public:
  virtual ~DialogPort() = default;
  // `done` gets the chosen path, or nullopt when the person cancelled.
  virtual void openFile(const std::string& title, const std::vector<FileFilter>& filters,
                        std::function<void(std::optional<std::string>)> done) = 0;
  virtual void saveFile(const std::string& title, const std::string& defaultName,
                        const std::vector<FileFilter>& filters,
                        std::function<void(std::optional<std::string>)> done) = 0;
};

// Runs `task` on the thread that owns the window (the HTTP client answers on
// its own threads).
using MainThreadPost = std::function<void(std::function<void()> task)>;

class CommandRunner {
 public:
  // Every argument must outlive the runner.
  CommandRunner(storage::StoreService& store, HttpClient& http, DialogPort& dialogs, MainThreadPost post);

  // `body` carries a large text argument that came as a request body (the
  // `json` of save_store). `finished` is called when the next command may run.
  void run(const std::string& command, const core::Json& args, std::optional<std::string> body, Reply reply,
           std::function<void()> finished);

  // Whether `command` is in the table.
  static bool knows(std::string_view command);

 private:
  // One handler per command name.
  struct Table;
  static const Table& table();

  storage::StoreService& store_;
  HttpClient& http_;
  DialogPort& dialogs_;
  MainThreadPost post_;
};

}  // namespace veydra::host
