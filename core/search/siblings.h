// The other numbers of the same draw: for a source text, which record with
// exactly that text stands for each number. The newest record per number wins.
//
//   siblingLinks({rec.b(shu 3, "澳门 01.02.03.04"), rec.a(shu 3, same)}, "澳门 01.02.03.04")
//     == {{3, "rec.b"}}
//   siblingLinks(records, "") == {}
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

// The same walking `records[order[k]]` for k = 0, 1, …: pairs (number, position in `records`).
std::vector<std::pair<int, std::size_t>> siblingPositions(const std::vector<records::Record>& records,
                                                          std::span<const std::uint32_t> order,
                                                          const std::optional<std::string>& source);

// The first record (in the order given) other than `exceptId` whose number is
// `number`, whatever its source: the drawer's number buttons lead there.
const records::Record* firstOtherWithNumber(const std::vector<records::Record>& records, int number,
                                            std::string_view exceptId);
// The same walking `records[order[k]]`; its position in `records`, or nullopt.
std::optional<std::size_t> firstOtherWithNumber(const std::vector<records::Record>& records,
                                                std::span<const std::uint32_t> order, int number,
                                                std::string_view exceptId);

}  // namespace veydra::core::search
