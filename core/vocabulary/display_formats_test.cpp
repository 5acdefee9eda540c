/*
 * Runs the display formatters and parseFormDate against fixture tables, then checks that dates
 * survive the trip from form to storage and back. For the zoned tables, forEachZone sets each time
 * zone a row lists, calls the test's lambda and compares the JSON it returns. The last test needs
 * no fixture and walks a calendar grid in one fixed zone.
 */
#include "core/vocabulary/display_formats.h"

#include <gtest/gtest.h>

#include "core/vocabulary/form_date.h"
#include "core/vocabulary/vocabulary_fixture.h"

namespace veydra::core::vocabulary {

using records::recordFromJson;

namespace {

using vocabulary_testing::ScopedTimeZone;
using vocabulary_testing::table;

// Runs `answer` for each time zone a row names and compares with its expectation.
template <class F>
void forEachZone(const char* name, F answer) {
  for (const auto& row : table(name)) {
    for (const auto& [zone, expected] : row["expected"].items()) {
      // Must come before answer(row), because the local conversions use the process's zone at the
      // time of the call.
      ScopedTimeZone tz(zone);
      EXPECT_EQ(answer(row), expected) << name << " " << zone << " " << row.dump();
    }
  }
}

TEST(DisplayFormats, Pad2Table) {
  for (const auto& row : table("pad2"))
    EXPECT_EQ(pad2(row["value"].get<long long>()), row["expected"].get<std::string>());
}

TEST(DisplayFormats, RecordDateTables) {
  forEachZone("formatShortDate", [](const Json& row) { return Json(formatShortDate(recordFromJson(row["record"]))); });
  forEachZone("formatFullDate", [](const Json& row) { return Json(formatFullDate(recordFromJson(row["record"]))); });
}

TEST(DisplayFormats, TimestampTables) {
  forEachZone("formatMonthDay",
              [](const Json& row) { return Json(formatMonthDay(row["timestamp"].get<std::string>())); });
  forEachZone("formatEntered",
              [](const Json& row) { return Json(formatEntered(row["timestamp"].get<std::string>())); });
  forEachZone("splitForForm", [](const Json& row) {
    // Rows without a precision call the one-argument form, which covers the default of "minute".
    FormDateParts parts = row.contains("precision")
                              ? splitForForm(row["timestamp"].get<std::string>(), row["precision"].get<std::string>())
                              : splitForForm(row["timestamp"].get<std::string>());
    return Json{{"date", parts.date}, {"time", parts.time}};
  });
}

TEST(FormDate, ParseFormDateTable) {
  forEachZone("parseFormDate", [](const Json& row) {
    std::optional<std::string> time;
    if (row["time"].is_string()) time = row["time"].get<std::string>();
    auto answer = parseFormDate(row["date"].get<std::string>(), time);
    // A refused date becomes JSON null, so a table can list refusals next to timestamps.
    return answer ? Json(*answer) : Json(nullptr);
  });
}

TEST(FormDate, EveryValidDateReadsBackAsItsOwnDay) {
  ScopedTimeZone tz("America/New_York");
  for (int year : {1970, 2024, 2038, 2039, 2100}) {
    for (int month = 1; month <= 12; ++month) {
      // Runs to 31 in every month on purpose of coverage: 2024-02-29 is accepted, while 2100-02-29
      // and 2024-04-31 must be refused.
      for (int day = 1; day <= 31; ++day) {
        char date[11];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        auto noon = parseFormDate(date, std::nullopt);
        auto evening = parseFormDate(date, "23:59");
        // Whether a day exists may not depend on a time being given; days refused by both are then
        // skipped.
        EXPECT_EQ(noon.has_value(), evening.has_value()) << date;
        if (!noon) continue;
        EXPECT_EQ(noon->substr(0, 10), date);
        EXPECT_EQ(splitForForm(*noon, "day").date, date);
        // The evening is compared only after conversion back to local time: 23:59 on 2024-01-15 in
        // New York is stored as 04:59 UTC on 2024-01-16, so its first ten characters name the next
        // day.
        EXPECT_EQ(splitForForm(*evening).date, date);
        EXPECT_EQ(splitForForm(*evening).time, "23:59");
      }
    }
  }
}

}  // namespace
}  // namespace veydra::core::vocabulary
