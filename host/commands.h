// The commands the interface may call, by name with one JSON object of named
// arguments, answering one JSON value or one error text. Window-system parts
// (dialogs, getting back onto the main thread) come in through ports, so the
// table runs the same under a test as in the window.
//
//   runner.run("save_store", {}, R"({"format":"kq-almanac-store",...})", reply, finished);
//     → reply(Answer::null())       or reply(Answer::failure("拒绝保存非法 JSON：..."))
//   runner.run("load_store", {}, std::nullopt, reply, finished)
//     → reply(Answer::text("..."))  or reply(Answer::null()) on a first run
//
// read_text_file and write_text_file reach only the absolute paths that
// dialog_open and dialog_save (respectively) answered in this run, never a
// file of the data folder, and only plain files; they run on a thread of
// their own and answer on the window's thread through `post`.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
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
  // Waits for a file command still running on its thread.
  ~CommandRunner();
  CommandRunner(const CommandRunner&) = delete;
  CommandRunner& operator=(const CommandRunner&) = delete;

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
  // Runs `work` off the window's thread and answers its result there: a slow
  // disk or a file that never ends must not freeze the window.
  void offMainThread(std::function<Answer()> work, Reply reply, std::function<void()> finished);
  // Why `path` may not be read (or written) for the page, or empty.
  std::string userFileRefusal(const std::string& path, bool forWriting);

  // Paths the native dialogs answered in this run, per kind: the file
  // commands reach these and nothing else.
  std::set<std::string> chosenToOpen_, chosenToSave_;
  std::thread fileThread_;

  storage::StoreService& store_;
  HttpClient& http_;
  DialogPort& dialogs_;
  MainThreadPost post_;
};

}  // namespace veydra::host
