#include "core/search/siblings.h"

#include <algorithm>

namespace veydra::core::search {

using records::Record;

std::vector<std::pair<int, std::string>> siblingLinks(const std::vector<Record>& records,
                                                      const std::optional<std::string>& source) {
  std::vector<std::pair<int, std::string>> links;
  if (!source || source->empty()) return links;
  for (const Record& r : records) {
    if (r.isDeleted() || !r.source || *r.source != *source) continue;
    auto n = r.shuInteger();
    if (!n) continue;
    bool known = std::any_of(links.begin(), links.end(), [&](const auto& l) { return l.first == *n; });
    if (!known) links.emplace_back(*n, r.id);
  }
  return links;
}

const Record* firstOtherWithNumber(const std::vector<Record>& records, int number, std::string_view exceptId) {
  for (const Record& r : records)
    if (!r.isDeleted() && r.id != exceptId && r.shuInteger() == number) return &r;
  return nullptr;
}

}  // namespace veydra::core::search
