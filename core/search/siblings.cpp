/*
 * Walks records in a given order and lets the first match win, so the order passed in decides
 * which record stands for a number. The versions without an order walk the list as it stands, by
 * passing listOrder to the position versions and turning the positions found into ids or a
 * pointer.
 */
#include "core/search/siblings.h"

#include <algorithm>
#include <numeric>

namespace veydra::core::search {

using records::Record;

namespace {

// Gives 0, 1, 2 and so on; positions are 32 bits wide, so the list must be small enough for that.
std::vector<std::uint32_t> listOrder(std::size_t size) {
  std::vector<std::uint32_t> order(size);
  std::iota(order.begin(), order.end(), 0u);
  return order;
}

}  // namespace

std::vector<std::pair<int, std::size_t>> siblingPositions(const std::vector<Record>& records,
                                                          std::span<const std::uint32_t> order,
                                                          const std::optional<std::string>& source) {
  std::vector<std::pair<int, std::size_t>> links;
  // Records without a source do not count as siblings of each other, so no source and an empty one
  // both give no links.
  if (!source || source->empty()) return links;
  for (std::uint32_t i : order) {
    const Record& r = records[i];
    if (r.isDeleted() || !r.source || *r.source != *source) continue;
    auto n = r.shuInteger();
    if (!n) continue;
    // A number already linked keeps its earlier record, which is the newest when the order runs
    // newest first.
    bool known = std::any_of(links.begin(), links.end(), [&](const auto& l) { return l.first == *n; });
    if (!known) links.emplace_back(*n, i);
  }
  return links;
}

std::vector<std::pair<int, std::string>> siblingLinks(const std::vector<Record>& records,
                                                      const std::optional<std::string>& source) {
  std::vector<std::pair<int, std::string>> links;
  for (const auto& [number, i] : siblingPositions(records, listOrder(records.size()), source))
    links.emplace_back(number, records[i].id);
  return links;
}

std::optional<std::size_t> firstOtherWithNumber(const std::vector<Record>& records,
                                                std::span<const std::uint32_t> order, int number,
                                                std::string_view exceptId) {
  for (std::uint32_t i : order) {
    const Record& r = records[i];
    // shuInteger() may be empty, and an empty optional never equals a number, so such records are
    // passed over.
    if (!r.isDeleted() && r.id != exceptId && r.shuInteger() == number) return i;
  }
  return std::nullopt;
}

const Record* firstOtherWithNumber(const std::vector<Record>& records, int number, std::string_view exceptId) {
  auto i = firstOtherWithNumber(records, listOrder(records.size()), number, exceptId);
  // The pointer leads into the caller's list and holds only while that list is alive and
  // unchanged.
  return i ? &records[*i] : nullptr;
}

}  // namespace veydra::core::search
