// Every text the import validation and the write planning show, in one table:
// the issue codes with their level, field and message, and the summary lines.
//
//   issueText(MessageId::kContentTooLong) == {"content_too_long", kError, "content", "内容太长（超过 500 字）。"}
//   fillMessage("第 {i} 组推算格式不对，已跳过。", {{"i", "3"}}) == "第 3 组推算格式不对，已跳过。"
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veydra::core::exchange {

enum class IssueLevel { kError, kWarn };
std::string_view levelName(IssueLevel level);  // "error" / "warn"

enum class MessageId {
  kJsonSyntax,
  kFormatNotObject,
  kFormatMismatch,
  kFormatVersionBad,
  kFormatVersionNewer,
  kRecordsNotArray,
  kRecordsEmpty,
  kRecordsTooMany,
  kPredictionsIgnored,
  kPredictionNotObject,
  kPredictionNoIdOrType,
  kPredictionNoNumbers,
  kPredictionNumberNotNumber,
  kPredictionNumbersInvalid,
  kPredictionNoCreatedAt,
  kPredictionChoicesIgnored,
  kPredictionsTooMany,
  kSourceEntryNotObject,
  kSourceEntryNoIdOrText,
  kSourceEntryTooLong,
  kSourcesIgnored,
  kRowNotObject,
  kContentMissing,
  kContentEmpty,
  kContentTooLong,
  kSourceTooLong,
  kSourceIgnored,
  kSourceIdIgnored,
  kSourceUnknown,
  kShuMissing,
  kShuInvalid,
  kDateInvalid,
  kIdIgnored,
  kDeletedAtInvalid,
  kDerivationIgnored,
  kTagsIgnored,
  kSymbolsUnknown,
  kGuasUnknown,
};

struct IssueText {
  std::string_view code;
  IssueLevel level;
  std::string_view field;
  std::string_view message;  // with {name} placeholders
};

const IssueText& issueText(MessageId id);

using MessageValues = std::vector<std::pair<std::string_view, std::string>>;

// `pattern` with each {name} replaced by its value; unknown names stay.
std::string fillMessage(std::string_view pattern, const MessageValues& values);

inline constexpr std::string_view kFormatName = "kq-almanac-kb";
inline constexpr std::size_t kMaxImportRows = 20000;
inline constexpr std::size_t kMaxImportPredictions = 2000;
inline constexpr std::size_t kMaxSourceCodePoints = 20000;
inline constexpr std::size_t kMaxImportContentCodePoints = 500;

// The {found} of format_mismatch when the file has no format.
inline constexpr std::string_view kFormatMissingWord = "缺失";
// The summary of a text that is not JSON.
inline constexpr std::string_view kSummaryNotJson = "文件不是有效的 JSON，无法读取。";
inline constexpr std::string_view kSummaryPredictions = "，推算 {p} 组";
inline constexpr std::string_view kSummaryWarnings = "（{w} 处提示）";
inline constexpr std::string_view kSummaryAllUsable = "共 {total} 条{P}，全部可用{W}。";
inline constexpr std::string_view kSummaryWithErrors = "共 {total} 条{P}：可用 {v} 条，有问题 {e} 处。";
// The names of symbols_unknown and guas_unknown are joined with this.
inline constexpr std::string_view kNameSeparator = "、";

inline constexpr std::string_view kSummaryReplace = "清空原有 {before} 条，导入 {after} 条。";
inline constexpr std::string_view kSummaryMerge =
    "新增 {insert} 条 · 更新 {update} 条 · 未变 {unchanged} 条 · 保留原有 {before} 条（导入后共 {after} 条）。";

}  // namespace veydra::core::exchange
