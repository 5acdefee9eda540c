// The list screen's sections: one per record number, ascending, rows in the
// order given; and the cut that keeps the first `limit` rows of them.
//
//   groupByNumber({r(shu 7), r(shu 5), r(shu 7)}) → {{5, [1]}, {7, [0, 2]}}
//   takeRows({{5, [1]}, {7, [0, 2]}}, 2)          → {{5, [1]}, {7, [0]}}
//
// Rows are positions in the list grouped, so callers keep their own records.
#pragma once

#include <cstddef>
#include <vector>

#include "core/common/json.h"
#include "core/records/record.h"

namespace veydra::core::search {

struct NumberSection {
  Json key;  // the record number as stored
  std::vector<std::size_t> rows;
};

// Sections over `records[i]` for every i in `rows` (all records without it).
std::vector<NumberSection> groupByNumber(const std::vector<records::Record>& records,
                                         const std::vector<std::size_t>& rows);
std::vector<NumberSection> groupByNumber(const std::vector<records::Record>& records);

// At most `limit` rows in total; the section the limit falls in is cut short,
// later ones left out; nothing when limit <= 0.
std::vector<NumberSection> takeRows(const std::vector<NumberSection>& sections, long long limit);

}  // namespace veydra::core::search
