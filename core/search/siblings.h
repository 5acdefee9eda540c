// The other numbers of the same draw: for a source text, which record with
// exactly that text stands for each number. The newest record per number wins.
//
//   siblingLinks({rec.b(shu 3, "澳门 01.02.03.04"), rec.a(shu 3, same)}, "澳门 01.02.03.04")
//     == {{3, "rec.b"}}
//   siblingLinks(records, "") == {}
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/record.h"

namespace veydra::core::search {

// Pairs (number, id) in the order found; `records` newest first. Deleted
// records and records whose number is not a whole number are passed over.
std::vector<std::pair<int, std::string>> siblingLinks(const std::vector<records::Record>& records,
                                                      const std::optional<std::string>& source);

// The first record (in the order given) other than `exceptId` whose number is
// `number`, whatever its source: the drawer's number buttons lead there.
const records::Record* firstOtherWithNumber(const std::vector<records::Record>& records, int number,
                                            std::string_view exceptId);

}  // namespace veydra::core::search
