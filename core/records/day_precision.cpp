#include "core/records/day_precision.h"

#include "core/common/time.h"

namespace veydra::core {

std::optional<std::string> repairedDayTime(const Json& row) {
  if (!row.is_object()) return std::nullopt;
  auto precision = row.find("occurred_precision");
  if (precision == row.end() || *precision != "day") return std::nullopt;
  auto at = row.find("occurred_at");
  if (at == row.end() || !at->is_string()) return std::nullopt;
  const std::string& text = at->get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  auto instant = parseIsoTimestamp(text);
  if (!instant) return std::nullopt;
  CivilTime utc = civilFromEpochMs(*instant);
  if (utc.hour == 12 && utc.minute == 0 && utc.second == 0) return std::nullopt;
  CivilTime local = toLocal(*instant);
  constexpr EpochMs kMsPerDay = 86'400'000, kNoonMs = 43'200'000;
  std::string noon =
      formatIsoTimestamp(daysFromCivil(local.year, local.month, local.day) * kMsPerDay + kNoonMs);
  if (noon == text) return std::nullopt;
  return noon;
}

}  // namespace veydra::core
