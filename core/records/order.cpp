#include "core/records/order.h"

#include <algorithm>

#include "core/common/utf.h"

namespace veydra::core {

std::string_view effectiveTime(const Record& record) {
  return record.occurredAt ? std::string_view(*record.occurredAt) : std::string_view(record.createdAt);
}

int compareRecords(const Record& a, const Record& b) {
  int byTime = compareUtf16(effectiveTime(b), effectiveTime(a));
  if (byTime != 0) return byTime;
  return compareUtf16(a.id, b.id);
}

void sortRecords(std::vector<Record>& records) {
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return compareRecords(a, b) < 0; });
}

}  // namespace veydra::core
