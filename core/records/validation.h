// The checks a record must pass before it is saved, and their messages.
//
//   validateContent("  两只鸟 ") == ContentCheck::kOk
//   validateShu(Json(7.5)) == ShuCheck::kNotInteger
//   parseShu(Json(" 12 ")) == 12;  parseShu(Json("1e2")) == std::nullopt
#pragma once

#include <optional>
#include <string_view>

#include "core/common/json.h"

namespace veydra::core::records {

inline constexpr std::size_t kMaxContentCodePoints = 500;

inline constexpr std::string_view kMessageContentEmpty = "请先填写内容";
inline constexpr std::string_view kMessageContentTooLong = "内容太长（最多 500 字）";
inline constexpr std::string_view kMessageShuInvalid = "术（数）只能是 0–100 的整数";
inline constexpr std::string_view kMessageRecordMissing = "这条记录不存在（可能已被删除）";

enum class ContentCheck { kOk, kEmpty, kTooLong };
enum class ShuCheck { kOk, kNotInteger, kOutOfRange };

// Trims with JavaScript's white-space set and counts code points.
ContentCheck validateContent(std::string_view content);

// What the form's counter shows: the code points validateContent counts, of at
// most `max`.  contentLength("  两只鸟 ") == {3, 500}
struct ContentLength {
  std::size_t count = 0;
  std::size_t max = kMaxContentCodePoints;
};
ContentLength contentLength(std::string_view content);

// Any JSON value (a number may be NaN or infinite): only a whole number from 0
// to 100 is kOk; a text, even "7", is kNotInteger.
ShuCheck validateShu(const Json& value);

// The lenient reading of imported numbers; nullopt when the value says no
// whole number from 0 to 100.
std::optional<int> parseShu(const Json& value);

// The key names used in fixtures and bindings: "ok", "empty", "too-long",
// "not-integer", "out-of-range".
std::string_view checkName(ContentCheck check);
std::string_view checkName(ShuCheck check);

}  // namespace veydra::core::records
