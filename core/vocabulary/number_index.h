// The number index: for every type, role and number, the records whose source
// reading holds their own number in that role. A record appears only under its
// own `shu`, once per place its number stands in the role's list.
//
//   records = {a: source "澳术平码 05", shu 5; b: source "澳门 01.02.03.04.05.06.05", shu 5}
//   buildNumberIndex(records) == {{aomen, flat, 5, {a pos 1, b pos 5}}, {aomen, special, 5, {b pos 1}}}
//   (sources newest first by occurred_at)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/records/record.h"
#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_role.h"

namespace veydra::core::vocabulary {

struct NumberIndexSource {
  std::size_t record;  // position of the record in the list given to buildNumberIndex
  NumberRole role;
  int position;  // 1-based place of the number within the role's list of the reading
};

struct NumberIndexEntry {
  LotteryType type;
  NumberRole role;
  int number;
  std::vector<NumberIndexSource> sources;
};

// Reads every live record of `records` (callers pass the standard newest-first
// order) and answers the entries sorted by type key as text (aomen, dlt, fc,
// hk), role (flat first) and number; within an entry the sources run by
// occurred_at descending, records without one last, ties in the given order.
// The answer refers to `records` by position, so keep the list unchanged while
// the index is used.
std::vector<NumberIndexEntry> buildNumberIndex(std::span<const records::Record> records);
// The same reading `records[order[k]]` for k = 0, 1, … as the given order;
// sources still name positions in `records`.
std::vector<NumberIndexEntry> buildNumberIndex(std::span<const records::Record> records,
                                               std::span<const std::uint32_t> order);

// The first entry for that type, role and number, or nullptr. The pointer
// lives as long as `index` is unchanged.
const NumberIndexEntry* findIndexEntry(const std::vector<NumberIndexEntry>& index, LotteryType type, NumberRole role,
                                       int number);

}  // namespace veydra::core::vocabulary
