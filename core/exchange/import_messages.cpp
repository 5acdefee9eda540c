/*
 * Holds the text, level and field of every import issue in a constant table and fills in the
 * values a message needs. A caller looks up an entry with issueText and passes its pattern to
 * fillMessage, which also serves the summary lines. The lookup is a plain index, so the table and
 * the MessageId enum must keep the same order. A compile-time check enforces that order.
 */
#include "core/exchange/import_messages.h"

#include <array>
#include <cassert>

namespace veydra::core::exchange {
namespace {

using enum IssueLevel;
using enum MessageId;

// The id is stored beside its text so that tableInOrder can compare it with the position; lookups
// do not read it.
struct Entry {
  MessageId id;
  IssueText text;
};

// In the order of MessageId, so that a lookup is an index.
constexpr std::array kTable = {
    Entry{kJsonSyntax, {"json_syntax", kError, "", "文件不是有效的 JSON：{parser}"}},
    Entry{kFormatNotObject,
          {"format_not_object", kError, "", "文件内容不是一份有效的导入数据（应该是一个 JSON 对象）。"}},
    Entry{kFormatMismatch,
          {"format_mismatch", kError, "", "这不是本应用的导入文件（format 应为「{format}」，实际是「{found}」）。"}},
    Entry{kFormatVersionBad, {"format_version_bad", kError, "", "文件缺少有效的版本号（version）。"}},
    Entry{kFormatVersionNewer,
          {"format_version_newer", kError, "",
           "这份文件来自更新版本的应用（version={version}），当前应用最高支持 1，请先升级应用。"}},
    Entry{kRecordsNotArray, {"records_not_array", kError, "", "文件里缺少记录列表（records 应该是一个数组）。"}},
    Entry{kRecordsEmpty, {"records_empty", kError, "", "记录列表是空的，没有可导入的内容。"}},
    Entry{kRecordsTooMany,
          {"records_too_many", kError, "", "记录太多（{count} 条），单次最多导入 {limit} 条。请分批导入。"}},
    Entry{kPredictionsIgnored, {"predictions_ignored", kWarn, "predictions", "推算数据格式不对（应是数组），已忽略。"}},
    Entry{kPredictionNotObject, {"prediction_invalid", kWarn, "predictions", "第 {i} 组推算格式不对，已跳过。"}},
    Entry{kPredictionNoIdOrType,
          {"prediction_invalid", kWarn, "predictions", "第 {i} 组推算缺少有效 id 或类型，已跳过。"}},
    Entry{kPredictionNoNumbers, {"prediction_invalid", kWarn, "predictions", "第 {i} 组推算缺少号码，已跳过。"}},
    Entry{kPredictionNumberNotNumber,
          {"prediction_invalid", kWarn, "predictions", "第 {i} 组推算号码格式不对，已跳过。"}},
    Entry{kPredictionNumbersInvalid, {"prediction_invalid", kWarn, "predictions", "第 {i} 组推算无效：{message}"}},
    Entry{kPredictionNoCreatedAt,
          {"prediction_invalid", kWarn, "predictions", "第 {i} 组推算缺少有效保存时间，已跳过。"}},
    Entry{kPredictionChoicesIgnored,
          {"prediction_choices_ignored", kWarn, "predictions", "第 {i} 组推算的来源选择格式不对，已忽略。"}},
    Entry{kPredictionsTooMany,
          {"predictions_too_many", kWarn, "predictions", "推算组太多（{count} 组），只读取前 {limit} 组。"}},
    Entry{kSourceEntryNotObject, {"source_entry_invalid", kWarn, "sources", "第 {n} 条原文格式不对，已忽略。"}},
    Entry{kSourceEntryNoIdOrText, {"source_entry_invalid", kWarn, "sources", "第 {n} 条原文缺少 id 或 text，已忽略。"}},
    Entry{kSourceEntryTooLong,
          {"source_too_long", kWarn, "sources", "原文 {id} 太长（超过 {limit} 字），引用它的记录会缺少原文。"}},
    Entry{kSourcesIgnored, {"sources_ignored", kWarn, "sources", "原文表格式不对，已忽略。"}},
    Entry{kRowNotObject, {"row_not_object", kError, "", "这一条不是有效的数据（应该是一个对象）。"}},
    Entry{kContentMissing, {"content_missing", kError, "content", "缺少内容（content）。"}},
    Entry{kContentEmpty, {"content_empty", kError, "content", "内容是空的。"}},
    Entry{kContentTooLong, {"content_too_long", kError, "content", "内容太长（超过 500 字）。"}},
    Entry{kSourceTooLong, {"source_too_long", kError, "source", "原文太长（超过 {limit} 字）。"}},
    Entry{kSourceIgnored, {"source_ignored", kWarn, "source", "原文不是文字，已忽略。"}},
    Entry{kSourceIdIgnored, {"source_id_ignored", kWarn, "source_id", "原文引用不是文字，已忽略。"}},
    Entry{kSourceUnknown, {"source_unknown", kWarn, "source_id", "找不到原文 {id}，该条只导入正文。"}},
    Entry{kShuMissing, {"shu_missing", kError, "shu", "缺少术（数）。"}},
    Entry{kShuInvalid, {"shu_invalid", kError, "shu", "术（数）必须是 0–100 之间的整数。"}},
    Entry{kDateInvalid, {"date_invalid", kError, "date", "日期格式不对，应写成 2026-10-24 或 2026-10-24 08:30。"}},
    Entry{kIdIgnored, {"id_ignored", kWarn, "id", "id 应为文字，已忽略（该条会当作新记录）。"}},
    Entry{kDeletedAtInvalid, {"deleted_at_invalid", kWarn, "deleted_at", "删除时间格式不对，已按\"未删除\"处理。"}},
    Entry{kDerivationIgnored, {"derivation_ignored", kWarn, "derivation", "推算过程不是文字，已忽略。"}},
    Entry{kTagsIgnored, {"tags_ignored", kWarn, "tags", "标签格式不对（应是文字数组），已忽略。"}},
    Entry{kSymbolsUnknown, {"symbols_unknown", kWarn, "symbols", "象库里没有这些象，已跳过：{names}"}},
    Entry{kGuasUnknown, {"guas_unknown", kWarn, "guas", "卦里没有这些名字，已跳过：{names}"}},
};

// Compares each entry's id with its index. A new MessageId therefore needs its entry at the same
// position in kTable, and swapping two entries stops the build.
constexpr bool tableInOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<std::size_t>(kTable[i].id) != i) return false;
  return true;
}
static_assert(tableInOrder(), "the message table follows the order of MessageId");

}  // namespace

std::string_view levelName(IssueLevel level) { return level == IssueLevel::kError ? "error" : "warn"; }

const IssueText& issueText(MessageId id) {
  auto index = static_cast<std::size_t>(id);
  // An id without an entry in the table stops here when assertions are on.
  assert(index < kTable.size());
  return kTable[index].text;
}

// Works in one pass and does not scan inserted values again. If a file's format is "{format}",
// that text appears in the message as it is and is not replaced a second time.
std::string fillMessage(std::string_view pattern, const MessageValues& values) {
  std::string out;
  out.reserve(pattern.size());
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      // A brace that is not closed is ordinary text and falls through to the copy below.
      std::size_t close = pattern.find('}', i);
      if (close != std::string_view::npos) {
        std::string_view name = pattern.substr(i + 1, close - i - 1);
        const std::string* value = nullptr;
        // The loop does not stop at a match, so if a name is listed twice the last value counts.
        for (const auto& [n, v] : values)
          if (n == name) value = &v;
        // For an unknown name just the opening brace is copied and scanning goes on with the next
        // character. "{x}" therefore comes out unchanged, and a known placeholder further on is
        // still found.
        if (value) {
          out += *value;
          i = close + 1;
          continue;
        }
      }
    }
    // Copying byte by byte keeps the Chinese text intact, because in UTF-8 no byte of a multi-byte
    // character equals a brace.
    out += pattern[i++];
  }
  return out;
}

}  // namespace veydra::core::exchange
