// How numbers and record times are written on screen. Local times use the
// process's time zone (TZ natively, the JS Date's zone under WebAssembly);
// day-precision times are read from the stored text as it stands, because
// they mean a calendar date, not an instant.
//
//   pad2(5) == "05"; pad2(100) == "100"
//   formatShortDate(day-precision record at "2026-12-06T12:00:00.000Z") == "12月6日"
//   formatEntered("2026-12-06T01:02:00.000Z") == "录入于 2026-12-06 09:02"  (Asia/Shanghai)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/records/record.h"

namespace veydra::core::vocabulary {

// The decimal digits of n, left-padded with "0" to two characters.
std::string pad2(long long n);

// Text for a missing or unreadable time in the forms that show one.
inline constexpr std::string_view kNoTime = "—";
inline constexpr std::string_view kNoTimeRecorded = "未记录时间";

// "{M}月{D}日" for a day-precision record, "{M}月{D}日 {HH}:{mm}" in local time
// for a minute-precision one; "" when occurred_at is missing or unreadable.
std::string formatShortDate(const records::Record& record);

// "YYYY-MM-DD · 记到日" for a day-precision record, the local "YYYY-MM-DD HH:mm"
// for a minute-precision one, "未记录时间" when occurred_at is missing or unreadable.
std::string formatFullDate(const records::Record& record);

// The local date as "{M}月{D}日"; "—" for an unreadable timestamp.
std::string formatMonthDay(std::string_view timestamp);

// "录入于 " and the local "YYYY-MM-DD HH:mm"; "录入于 —" for an unreadable timestamp.
std::string formatEntered(std::string_view timestamp);

struct FormDateParts {
  std::string date;  // "YYYY-MM-DD" or ""
  std::string time;  // "HH:mm" or ""
};

// The values the record form starts with. For "day" the stored date and 00:00;
// otherwise the local date and time. Both empty for an unreadable timestamp.
FormDateParts splitForForm(std::string_view timestamp, std::string_view precision = "minute");

}  // namespace veydra::core::vocabulary
