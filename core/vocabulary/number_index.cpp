/*
 * Groups records by type, role and number in an ordered map, then flattens the map into a sorted
 * vector. Each live record's source is parsed against the record's own integer number; a role-form
 * reading feeds one role, while a draw feeds its front and back lists separately. Sources hold
 * positions in the records, and their order by time is settled only after all have been collected.
 */
#include "core/vocabulary/number_index.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>
#include <tuple>

#include "core/common/utf.h"
#include "core/vocabulary/source_reading.h"

namespace veydra::core::vocabulary {

using records::Record;

namespace {

using EntryKey = std::tuple<std::string_view, int, int>;  // type key, role, number

// Positions restart in each list: for 01.02.03.04.05.06.05 with shu 5 and one back number, the
// front call adds position 5 and the back call position 1.
void addSources(std::map<EntryKey, NumberIndexEntry>& entries, std::size_t recordAt, LotteryType type, NumberRole role,
                const std::vector<int>& numbers, int shu) {
  for (std::size_t p = 0; p < numbers.size(); ++p) {
    if (numbers[p] != shu) continue;
    // The key's text view points into the static type table, so it outlives the map.
    EntryKey key{lotteryTypeInfo(type).key, static_cast<int>(role), shu};
    auto it = entries.find(key);
    if (it == entries.end()) it = entries.emplace(key, NumberIndexEntry{type, role, shu, {}}).first;
    it->second.sources.push_back({recordAt, role, static_cast<int>(p + 1)});
  }
}

}  // namespace

std::vector<NumberIndexEntry> buildNumberIndex(std::span<const Record> records) {
  std::vector<std::uint32_t> order(records.size());
  std::iota(order.begin(), order.end(), 0u);
  return buildNumberIndex(records, order);
}

// Each value in order must be below records.size(), since it is used as an index unchecked; a
// value given twice lists its record twice.
std::vector<NumberIndexEntry> buildNumberIndex(std::span<const Record> records, std::span<const std::uint32_t> order) {
  // Keyed by the type key as text, which is the order the entries are listed in.
  std::map<EntryKey, NumberIndexEntry> entries;
  for (std::uint32_t i : order) {
    const Record& r = records[i];
    if (r.isDeleted() || !r.source) continue;
    std::optional<int> shu = r.shuInteger();
    std::optional<SourceReading> reading = parseSource(*r.source, shu);
    if (!reading || !shu) continue;
    std::optional<LotteryType> type = typeKeyOf(reading->type);
    if (!type) continue;
    if (reading->role) {
      addSources(entries, i, *type, *reading->role, reading->numbers, *shu);
    } else {
      addSources(entries, i, *type, NumberRole::kFlat, reading->front, *shu);
      addSources(entries, i, *type, NumberRole::kSpecial, reading->back, *shu);
    }
  }

  std::vector<NumberIndexEntry> out;
  out.reserve(entries.size());
  static const std::string kNone;
  for (auto& [key, entry] : entries) {
    // Stability keeps ties in the order they were added, so one record's places 2 and 5 stay in
    // that order.
    std::stable_sort(entry.sources.begin(), entry.sources.end(),
                     [&](const NumberIndexSource& a, const NumberIndexSource& b) {
                       const auto& ta = records[a.record].occurredAt;
                       const auto& tb = records[b.record].occurredAt;
                       return compareUtf16(ta ? *ta : kNone, tb ? *tb : kNone) > 0;
                     });
    out.push_back(std::move(entry));
  }
  return out;
}

const NumberIndexEntry* findIndexEntry(const std::vector<NumberIndexEntry>& index, LotteryType type, NumberRole role,
                                       int number) {
  for (const auto& e : index)
    if (e.type == type && e.role == role && e.number == number) return &e;
  return nullptr;
}

}  // namespace veydra::core::vocabulary
