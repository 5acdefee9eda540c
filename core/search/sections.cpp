/*
 * Groups record positions into sections by number and trims sections to a row limit. Grouping
 * collects sections in the order their keys first appear, using a map for numeric keys and a
 * linear search for the rest, and sorts only at the end. Sections hold positions, which mean
 * something only against the list that was grouped.
 */
#include "core/search/sections.h"

#include <algorithm>
#include <limits>
#include <map>

namespace veydra::core::search {

using records::Record;

namespace {

// Numbers ascending; a stored value that is no number sorts after all of them.
double sortValue(const Json& key) {
  return key.is_number() ? key.get<double>() : std::numeric_limits<double>::infinity();
}

bool sameKey(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  return a == b;
}

}  // namespace

std::vector<NumberSection> groupByNumber(const std::vector<Record>& records, const std::vector<std::size_t>& rows) {
  std::vector<NumberSection> sections;
  // Holds positions, not pointers, because push_back may move the sections. Sorting would make
  // these positions stale, so it waits until every row is placed.
  std::map<double, std::size_t> byNumber;  // numeric keys → section position
  for (std::size_t i : rows) {
    const Json& key = records[i].shu;
    if (key.is_number()) {
      auto [it, fresh] = byNumber.try_emplace(key.get<double>(), sections.size());
      if (fresh) sections.push_back({key, {}});
      sections[it->second].rows.push_back(i);
      continue;
    }
    auto it = std::find_if(sections.begin(), sections.end(),
                           [&](const NumberSection& s) { return sameKey(s.key, key); });
    if (it == sections.end()) {
      sections.push_back({key, {i}});
    } else {
      it->rows.push_back(i);
    }
  }
  // Keys that are not numbers all sort as infinity and so tie; the stable sort keeps them in the
  // order they first appeared.
  std::stable_sort(sections.begin(), sections.end(),
                   [](const NumberSection& a, const NumberSection& b) { return sortValue(a.key) < sortValue(b.key); });
  return sections;
}

std::vector<NumberSection> groupByNumber(const std::vector<Record>& records) {
  std::vector<std::size_t> all(records.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return groupByNumber(records, all);
}

std::vector<NumberSection> takeRows(const std::vector<NumberSection>& sections, long long limit) {
  std::vector<NumberSection> out;
  if (limit <= 0) return out;
  // The cast is sound only after the check above, since a negative limit would turn into a huge
  // count.
  std::size_t left = static_cast<std::size_t>(limit);
  for (const NumberSection& s : sections) {
    if (left == 0) break;
    if (s.rows.empty()) continue;
    std::size_t take = std::min(left, s.rows.size());
    // With limit 4 and sections of 3 and 2 rows, the first is kept whole and the second gives its
    // first row.
    out.push_back({s.key, std::vector<std::size_t>(s.rows.begin(), s.rows.begin() + take)});
    left -= take;
  }
  return out;
}

}  // namespace veydra::core::search
