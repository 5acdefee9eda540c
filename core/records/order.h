// The one standard order of records: newest first.
//
//   effectiveTime(r) is occurred_at, or created_at when there is none;
//   compareRecords(a, b) < 0 when a is listed before b (later time first,
//   then the smaller id in UTF-16 code-unit order).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/records/record.h"

namespace veydra::core::records {

std::string_view effectiveTime(const Record& record);

// The order on the two keys it reads, for any text type: `cmp` is a three-way
// code-unit comparison (compareUtf16 for UTF-8, plain compare for UTF-16).
// compareRecords is this on Records; the interface's packed keys use it on
// UTF-16 views so a long list needs no Record per row.
template <class Text>
Text effectiveTimeOf(const std::optional<Text>& occurredAt, Text createdAt) {
  return occurredAt ? *occurredAt : createdAt;
}
template <class Text, class Compare>
int compareTimeThenId(Text timeA, Text idA, Text timeB, Text idB, Compare cmp) {
  int byTime = cmp(timeB, timeA);
  return byTime != 0 ? byTime : cmp(idA, idB);
}

// Three-way: negative when `a` comes first, 0 for equal time and id.
int compareRecords(const Record& a, const Record& b);

// Sorts in place by compareRecords; stable, so equal rows keep their order.
void sortRecords(std::vector<Record>& records);

}  // namespace veydra::core::records
