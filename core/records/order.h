// The one standard order of records: newest first.
//
//   effectiveTime(r) is occurred_at, or created_at when there is none;
//   compareRecords(a, b) < 0 when a is listed before b (later time first,
//   then the smaller id in UTF-16 code-unit order).
#pragma once

#include <string_view>
#include <vector>

#include "core/records/record.h"

namespace veydra::core {

std::string_view effectiveTime(const Record& record);

// Three-way: negative when `a` comes first, 0 for equal time and id.
int compareRecords(const Record& a, const Record& b);

// Sorts in place by compareRecords; stable, so equal rows keep their order.
void sortRecords(std::vector<Record>& records);

}  // namespace veydra::core
