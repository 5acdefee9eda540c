/*
 * Applies the header's key templates to Record, giving compareRecords and sortRecords one shared
 * order.
 */
#include "core/records/order.h"

#include <algorithm>

#include "core/common/utf.h"

namespace veydra::core::records {

std::string_view effectiveTime(const Record& record) {
  // The template needs the same text type for both arguments, hence the conversion to views. The
  // result points into `record` and must not outlive it.
  std::optional<std::string_view> occurred;
  if (record.occurredAt) occurred = *record.occurredAt;
  return effectiveTimeOf(occurred, std::string_view(record.createdAt));
}

int compareRecords(const Record& a, const Record& b) {
  return compareTimeThenId(effectiveTime(a), std::string_view(a.id), effectiveTime(b), std::string_view(b.id),
                           [](std::string_view x, std::string_view y) { return compareUtf16(x, y); });
}

void sortRecords(std::vector<Record>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return compareRecords(a, b) < 0; });
}

}  // namespace veydra::core::records
