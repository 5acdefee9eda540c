/*
 * Works out the 12:00 UTC time a day-precision row should hold, from the local date of its stored
 * time. The Json and packed forms only extract the two texts; the two-argument repairedDayTime
 * holds the rule. New times are returned and no row is changed.
 */
#include "core/records/day_precision.h"

#include "core/common/time.h"
#include "core/common/utf.h"
#include "core/records/record_order.h"

namespace veydra::core::records {
namespace {

std::optional<std::string_view> textField(const Json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end() || !it->is_string()) return std::nullopt;
  return std::string_view(it->get_ref<const std::string&>());
}

}  // namespace

std::optional<std::string> repairedDayTime(const Json& row) {
  if (!row.is_object()) return std::nullopt;
  return repairedDayTime(textField(row, "occurred_precision"), textField(row, "occurred_at"));
}

std::vector<std::pair<std::size_t, std::string>> dayPrecisionRepairsOfPacked(std::u16string_view packed) {
  std::vector<std::pair<std::size_t, std::string>> out;
  std::size_t pos = 0;
  // Each readPackedField call moves `pos` on, so two calls consume one row.
  for (std::size_t row = 0; pos < packed.size(); ++row) {
    auto precision = readPackedField(packed, pos);
    auto at = readPackedField(packed, pos);
    // These strings own the UTF-8 text that the views passed below point into.
    std::string p8 = precision ? toUtf8(*precision) : std::string();
    std::string a8 = at ? toUtf8(*at) : std::string();
    auto noon = repairedDayTime(precision ? std::optional<std::string_view>(p8) : std::nullopt,
                                at ? std::optional<std::string_view>(a8) : std::nullopt);
    if (noon) out.emplace_back(row, std::move(*noon));
  }
  return out;
}

std::optional<std::string> repairedDayTime(std::optional<std::string_view> precision,
                                           std::optional<std::string_view> occurredAt) {
  if (precision != "day" || !occurredAt || occurredAt->empty()) return std::nullopt;
  std::string_view text = *occurredAt;
  auto instant = parseIsoTimestamp(text);
  if (!instant) return std::nullopt;
  CivilTime utc = civilFromEpochMs(*instant);
  // This must precede the local conversion: in UTC+13, 12:00 UTC already falls on the next local
  // day, so a repaired row would move on a day at each run.
  if (utc.hour == 12 && utc.minute == 0 && utc.second == 0) return std::nullopt;
  CivilTime local = toLocal(*instant);
  constexpr EpochMs kMsPerDay = 86'400'000, kNoonMs = 43'200'000;
  std::string noon = formatIsoTimestamp(daysFromCivil(local.year, local.month, local.day) * kMsPerDay + kNoonMs);
  if (noon == text) return std::nullopt;
  return noon;
}

}  // namespace veydra::core::records
