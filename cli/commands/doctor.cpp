// veydra-cli doctor: for a person whose program will not open its data. Looks
// at store.json and store.json.bak the way the program does and says, in
// plain words, what each holds and which one the program will use, or which
// message it will show. Exit 0 when the data will load, 1 when it will not.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/command.h"
#include "core/common/json.h"
#include "core/common/json_text.h"
#include "core/records/store_document.h"
#include "core/records/store_load.h"
#include "core/records/tombstone.h"
#include "storage/error_texts.h"
#include "storage/store_service.h"

namespace veydra::cli {
namespace {

namespace fs = std::filesystem;
using core::records::FileReading;
using core::records::FileState;

// Declared early because the registration below names it before its definition.
int runDoctor(Args& args, Io& io);

const Registration kDoctor{{"doctor", "[--data-dir DIR]",
                            "检查数据文件 store.json 和备份 store.json.bak，说明程序会载入哪一个、为什么打不开",
                            runDoctor}};

// What examine learned about one file. `reading` is the verdict handed to decideStoreLoad; the
// counts stay 0 unless the file got as far as describeStore.
struct FileReport {
  FileReading reading;
  // True as soon as something exists at the path, even if it is empty or unreadable. The
  // conclusion uses it to tell an empty store from one that was never written.
  bool present = false;
  long long records = 0, tombstones = 0;
};

// Picks the unit by powers of 1024 and keeps the exact byte count beside the rounded one: 1000
// gives "1000 字节", 1536 gives "1.5 KB（1536 字节）".
std::string sizeText(long long bytes) {
  char buffer[64];
  if (bytes < 1024) std::snprintf(buffer, sizeof buffer, "%lld 字节", bytes);
  else if (bytes < 1024 * 1024) std::snprintf(buffer, sizeof buffer, "%.1f KB（%lld 字节）", bytes / 1024.0, bytes);
  else std::snprintf(buffer, sizeof buffer, "%.1f MB（%lld 字节）", bytes / 1048576.0, bytes);
  return buffer;
}

FileReport describeStore(core::Json& value, FileReport& r, Io& io);

// Reads one file as the program's start-up does: the host's strict UTF-8 read
// (its error text is what the program would see), then JSON and the envelope.
FileReport examine(const fs::path& path, std::string_view label, std::string_view title, Io& io) {
  FileReport r;
  io.out << title << "  " << path.string() << '\n';
  auto read = storage::readUtf8File(storage::systemFileIo(), path);
  if (read.kind == storage::TextRead::Kind::kMissing) {
    io.out << "  不存在\n";
    r.reading = {FileState::kMissing, {}};
    return r;
  }
  r.present = true;
  // The size is shown for regular files only. A folder sitting at this path prints no size and
  // goes on to the checks below.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) io.out << "  大小：" << sizeText(st.st_size) << '\n';
  if (read.kind == storage::TextRead::Kind::kFailed) {
    // The cause is recognised by the text "UTF-8" inside the storage library's error, so rewording
    // that error would change which line is printed here.
    bool encoding = read.error.find("UTF-8") != std::string::npos;
    io.out << (encoding ? "  文字编码：不是有效的 UTF-8 文本，文件可能被别的程序改坏了\n"
                        : "  读不出来：" + read.error + "\n");
    r.reading = {FileState::kHostError, storage::readFailedText(path, read.error)};
    return r;
  }
  io.out << "  文字编码：有效的 UTF-8\n";
  if (read.text.empty()) {
    io.out << "  内容：空文件（0 字节），里面没有数据\n";
    r.reading = {FileState::kEmpty, {}};
    return r;
  }
  // The program's own reading of the file; the lines below only explain it.
  // A good file is valid JSON within the nesting limit, so its value is the
  // one read here; only a file that is not good is read again to say why.
  core::Json value;
  r.reading = core::records::readStoreFile(read.text, label, &value);
  if (r.reading.state == FileState::kGood) {
    io.out << "  JSON：有效\n";
    return describeStore(value, r, io);
  }
  // An empty answer means the text is well-formed JSON, so the fault must lie in the nesting or
  // the envelope, which the steps below examine.
  if (std::string problem = core::jsonTextProblem(read.text); !problem.empty()) {
    io.out << "  JSON：无效。" << problem << '\n';
    // rfind with position 0 is a starts-with test: it matches only if the three BOM bytes open the
    // file.
    if (read.text.rfind("\xEF\xBB\xBF", 0) == 0)
      io.out << "  （文件开头多了一个看不见的 BOM 标记，通常是编辑器保存时加上的；\n"
                "   用编辑器把它另存为“UTF-8（无 BOM）”就能修好）\n";
    else io.out << "  （文件内容不完整，或者被改坏了）\n";
    return r;
  }
  io.out << "  JSON：有效\n";
  // The grammar has already been accepted, so a failure here is put down to the depth limit.
  auto parsed = core::parseJson(read.text, nullptr, core::records::kStoreMaxDepth);
  if (!parsed) {
    io.out << "  数据格式：内容嵌套超过 " << core::records::kStoreMaxDepth << " 层，程序读不了\n";
    return r;
  }
  // From here on `value` comes from this second parse, so the explanation does not depend on what
  // readStoreFile left behind for a file it did not judge good.
  value = std::move(*parsed);
  // Handled before the envelope tests, because a newer file would otherwise be described as having
  // a wrong version rather than as coming from a newer program.
  if (r.reading.state == FileState::kNewer) {
    io.out << "  数据格式：更新版本的Veydra写的数据文件（version " << core::toCompactJson(value["version"]) << "）\n";
    return r;
  }
  auto envelope = core::records::envelopeOf(value);
  if (r.reading.state == FileState::kBad) {
    // Names the first test that fails, in this order. Once the first four pass, the tags list is
    // the one remaining explanation.
    std::string why = !envelope.isObject        ? "内容不是一个对象"
                      : !envelope.formatMatches ? "format 不是 \"kq-almanac-store\""
                      : !envelope.versionIsOne  ? "version 不是 1"
                      : !envelope.recordsIsList ? "records 不是列表"
                                                : "tags 不是列表";
    io.out << "  数据格式：不是Veydra的桌面数据文件（" << why << "）\n";
    return r;
  }
  return describeStore(value, r, io);
}

// The lines of a store document `value`, which readStoreFile judged good.
FileReport describeStore(core::Json& value, FileReport& r, Io& io) {
  // Tombstones are counted inside `records` as well, so the rows in use are the difference: 120
  // rows with 20 tombstones print as 100 in use.
  for (const auto& row : value["records"]) {
    ++r.records;
    if (core::records::isTombstoneRow(row)) ++r.tombstones;
  }
  io.out << "  数据格式：Veydra的桌面数据文件\n"
         << "  记录：共 " << r.records << " 条，其中 " << r.tombstones << " 条已删除（仍保留在文件里），"
         << r.records - r.tombstones << " 条在用\n"
         << "  标签：" << value["tags"].size() << " 个\n";
  // The contains test matters because operator[] on a non-const Json inserts a null for a missing
  // key. A missing time becomes a temporary null, kept alive by the const reference, and takes the
  // "not recorded" wording.
  const auto& updated = value.contains("updated_at") ? value["updated_at"] : core::Json();
  io.out << "  最后保存时间：" << (updated.is_string() ? updated.get<std::string>() : "没有记下（载入时按当前时间算）")
         << '\n';
  return r;
}

// What the store commands would answer when they create the data folder,
// found without creating it: a folder that cannot be made stops every load.
std::optional<std::string> folderProblem(const fs::path& dir) {
  const std::string prefix(storage::kCreateDataFolderFailed);
  struct stat st {};
  // Something already at the path settles the question: a folder is fine, while anything else
  // gives the error that creating a folder over it would give.
  if (::stat(dir.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? std::nullopt : std::optional(prefix + storage::systemErrorText(EEXIST));
  // Only "does not exist" leads to the search below. Other errors, such as a forbidden parent or a
  // file in the middle of the path, are reported as they are.
  if (errno != ENOENT) return prefix + storage::systemErrorText(errno);
  // Climbs to the nearest ancestor that exists, since that is where creation would begin. With
  // only /home/u present, /home/u/a/b steps to /home/u/a, gets ENOENT, then stops at /home/u.
  fs::path at = dir;
  for (;;) {
    fs::path parent = at.parent_path();
    // A relative name such as "data" has an empty parent, which stands for the current directory.
    if (parent.empty()) parent = ".";
    // Ends the climb at the top: the parent of "/" is "/" itself, and "." maps back to ".".
    // Without this test the loop could run forever.
    if (parent == at) return std::nullopt;
    at = parent;
    if (::stat(at.c_str(), &st) == 0) break;
    if (errno != ENOENT) return prefix + storage::systemErrorText(errno);
  }
  if (!S_ISDIR(st.st_mode)) return prefix + storage::systemErrorText(ENOTDIR);
  // Adding an entry to a directory takes both write and search permission on it.
  if (::access(at.c_str(), W_OK | X_OK) != 0) return prefix + storage::systemErrorText(errno);
  return std::nullopt;
}

// Works from the outside in: the folder's location, whether it can be created, each file, then the
// verdict. The first two return early with kExitFailed because no file could be loaded after them.
int runDoctor(Args& args, Io& io) {
  const Command& self = commandNamed("doctor");
  bool missingValue = false;
  auto dirOption = args.takeOption("data-dir", &missingValue);
  if (missingValue) return usageError(io, self, "--data-dir 后面要写数据文件夹");
  if (auto unknown = args.unknownOption()) return usageError(io, self, "不认识的选项 " + *unknown);
  if (!args.rest().empty()) return usageError(io, self, "多余的参数 " + args.rest().front());

  fs::path dir;
  if (dirOption) {
    dir = *dirOption;
  } else {
    auto resolved = storage::appDataDirectory();
    if (!resolved.ok) {
      io.out << "找不到数据文件夹：" << resolved.error << "\n程序会显示：“找不到应用数据目录：" << resolved.error
             << "”\n";
      return kExitFailed;
    }
    dir = *resolved.value;
  }
  io.out << "数据文件夹：" << dir.string() << '\n';
  // Checked before the files, so a blocked folder is not mistaken for an empty first run.
  if (auto problem = folderProblem(dir)) {
    io.out << "\n结论：程序建立不了数据文件夹，打不开数据，会在整个窗口显示：\n  “" << *problem << "”\n\n怎么办：\n"
           << "  这个位置上"
           << (fs::exists(dir) ? "已经有一个同名的文件，不是文件夹"
                               : "建立不了文件夹（上一级不是文件夹，或者没有写入权限）")
           << "。\n  把挡路的文件移到别处，或者改好权限，程序就能建立它。\n";
    return kExitFailed;
  }
  if (!fs::exists(dir)) io.out << "（这个文件夹还不存在，程序启动时会建立它）\n";
  io.out << '\n';

  // Both files are examined even when the store is good, so the user sees the state of the backup
  // too. The load commands read the backup only on demand.
  FileReport store = examine(dir / storage::kStoreFileName, core::records::kStoreFileLabel, "数据文件", io);
  io.out << '\n';
  FileReport backup = examine(dir / storage::kBackupFileName, core::records::kStoreBackupLabel, "备份文件", io);
  bool leftover = false;
  // With an error code the iterator's constructor yields an empty range instead of throwing when
  // the folder does not exist yet.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(dir, ignored))
    if (entry.path().filename().string().ends_with(".tmp") &&
        storage::isWriterLeftover(entry.path().filename().string()))
      leftover = true;
  if (leftover)
    io.out << "\n另有临时文件（store.json.…tmp）：上次保存没有做完时留下的，程序不会读它，下次启动时会清掉它。\n";

  // The same rule as the program's start-up.
  auto decision = core::records::decideStoreLoad(store.reading, backup.reading);
  io.out << "\n结论：";
  switch (decision.choice) {
    case core::records::StoreLoadChoice::kUseStore:
      io.out << "程序会正常打开，使用数据文件里的 " << store.records - store.tombstones << " 条记录。\n";
      return kExitOk;
    case core::records::StoreLoadChoice::kUseBackup:
      io.out << "数据文件用不了，程序会改用备份文件里的 " << backup.records - backup.tombstones
             << " 条记录打开。下次保存时，备份的内容会写回数据文件。\n"
             << "备份是上一次保存之前的样子，最后一次改动可能不在里面。\n";
      if (store.reading.state == FileState::kBad)
        io.out << "保存之前，程序会把现在这个用不了的数据文件原样改名保留在旁边（store.json.damaged-日期-时间），"
                  "并在窗口里告诉你它在哪里；不会覆盖它，也不会把它当成备份。\n";
      return kExitOk;
    case core::records::StoreLoadChoice::kFresh:
      // A fresh start has three causes, told apart by `present`: a store without data, a backup
      // without a store, or neither file.
      if (store.present) io.out << "数据文件是空的，里面没有记录，程序会从空白开始。\n";
      else if (backup.present) io.out << "没有数据文件，程序会从空白开始。\n";
      else io.out << "还没有任何数据文件，程序会从空白开始（第一次使用时就是这样）。\n";
      return kExitOk;
    // Both leave the switch for the failure advice; every other choice has returned by now.
    case core::records::StoreLoadChoice::kFail:
    case core::records::StoreLoadChoice::kNeedBackup: break;
  }
  io.out << "程序打不开数据，会在整个窗口显示：\n  “" << decision.error << "”\n\n怎么办：\n"
         << "  1. 先把整个数据文件夹复制一份到别处，什么都不要删。\n";
  // The order of these branches matters, as the first match supplies step 2. A newer file in
  // either place wins, then an unreadable backup, and only after that the advice to move the store
  // aside and open a good backup.
  if (store.reading.state == FileState::kNewer || backup.reading.state == FileState::kNewer)
    io.out << "  2. 这是更新版本的Veydra写的数据。程序不会改动它；请安装新版本的Veydra再打开。\n";
  else if (backup.reading.state == FileState::kHostError)
    io.out << "  2. 备份文件在，但是读不出来：检查它的权限，或者它是不是一个文件夹、被改坏了。\n"
              "     程序不会替换它；修好它，或者把它移到别处（不要删），程序就能打开。\n";
  else if (store.reading.state == FileState::kHostError && backup.reading.state == FileState::kGood)
    io.out << "  2. 数据文件读不出来，但备份是好的：把 store.json 移到别处（不要删），\n"
              "     程序就会用备份打开（备份是上一次保存之前的样子）。\n";
  else if (store.reading.state == FileState::kHostError)
    io.out << "  2. 数据文件读不出来：检查它是不是被别的程序占用、改坏，或者没有读取权限。\n";
  else if (backup.present)
    io.out << "  2. 数据文件和备份都用不了。可以用文本编辑器打开它们，看看是否被改坏；\n"
              "     修好其中一个（要是完整的Veydra数据），程序就能打开。\n";
  else
    io.out << "  2. 没有可用的备份。可以用文本编辑器打开数据文件，看看是否被改坏；\n"
              "     修好它（要是完整的Veydra数据），程序就能打开。\n";
  io.out << "  3. 如果有导出的文件（.json），也可以把 store.json 和 store.json.bak 都移到别处，\n"
            "     程序会从空白开始，再用“导入”找回记录。\n";
  return kExitFailed;
}

}  // namespace
}  // namespace veydra::cli
