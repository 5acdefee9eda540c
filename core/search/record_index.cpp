/*
 * Keeps the records in memory with what the list and search screens derive from them, and answers
 * their queries from that. load builds the parallel structures (readings, rank order, joined
 * contents, type counts) and empties the caches; put and remove then patch them in step, since all
 * are addressed by a record's position. A query filters by type in rank order, narrows by role,
 * scores the keywords and turns the chosen positions into rows. Positions, row facts and needle
 * bitmaps are worked out on first use, so const queries also change shared state.
 */
#include "core/search/record_index.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>

#include "core/common/json_text.h"
#include "core/common/utf.h"
#include "core/records/order.h"
#include "core/records/record_order.h"
#include "core/search/highlight.h"
#include "core/search/sections.h"
#include "core/search/siblings.h"
#include "core/vocabulary/display_formats.h"
#include "core/vocabulary/filter_choices.h"
#include "core/vocabulary/hit_display.h"

namespace veydra::core::search {

using records::compareRecords;
using records::effectiveTime;
using records::Record;
using vocabulary::buildNumberIndex;
using vocabulary::drawnNumbers;
using vocabulary::formatEntered;
using vocabulary::formatFullDate;
using vocabulary::formatShortDate;
using vocabulary::hitStatus;
using vocabulary::kFilterAll;
using vocabulary::LotteryType;
using vocabulary::lotteryTypeFromKey;
using vocabulary::NumberIndexEntry;
using vocabulary::NumberRole;
using vocabulary::numberRoleFromKey;
using vocabulary::parseSource;
using vocabulary::readingRole;
using vocabulary::SourceReading;
using vocabulary::typeKeyOf;

namespace {

// Distinct numbers among `rows`: stored values compare as numbers. The
// usual 0–100 go through a table; anything else through a set.
std::size_t distinctNumbers(const std::vector<Record>& records, const std::vector<std::size_t>& rows) {
  // Numbers compare by value, and all values that are not numbers count together as one. The
  // stored values 5, 5.0, 7.5, "x" and null give 3: one from the table, one from the set and one
  // for the rest.
  std::array<bool, 101> small{};
  std::size_t count = 0;
  std::set<double> numbers;
  std::size_t other = 0;
  for (std::size_t i : rows) {
    const Json& shu = records[i].shu;
    if (shu.is_number_integer()) {
      auto v = shu.get<std::int64_t>();
      if (v >= 0 && v <= 100) {
        if (!small[static_cast<std::size_t>(v)]) {
          small[static_cast<std::size_t>(v)] = true;
          ++count;
        }
        continue;
      }
    }
    if (shu.is_number()) {
      double d = shu.get<double>();
      // The range is tested before the cast to int. 7.0 shares the slot of 7, while 7.5 and 150 go
      // to the set.
      if (d >= 0 && d <= 100 && d == static_cast<double>(static_cast<int>(d))) {
        if (!small[static_cast<std::size_t>(d)]) {
          small[static_cast<std::size_t>(d)] = true;
          ++count;
        }
      } else {
        numbers.insert(d);
      }
    } else {
      other = 1;
    }
  }
  return count + numbers.size() + other;
}

}  // namespace

RecordIndex::Reading RecordIndex::readingOf(const Record& r) {
  Reading entry;
  // A deleted record keeps the default reading; the filters and counts skip it by isDeleted.
  if (r.isDeleted()) return entry;
  entry.reading = parseSource(r.source ? std::optional<std::string_view>(*r.source) : std::nullopt, r.shuInteger());
  if (entry.reading) entry.type = typeKeyOf(entry.reading->type);
  entry.role = readingRole(entry.reading);
  return entry;
}

// Equal records fall back to their position, so no two positions tie. put and replaceAt rely on
// this when their binary search must land on one exact place in byRank_.
bool RecordIndex::ranksBefore(std::uint32_t a, std::uint32_t b) const {
  int c = compareRecords(records_[a], records_[b]);
  return c != 0 ? c < 0 : a < b;
}

void RecordIndex::load(std::vector<Record> records) {
  records_ = std::move(records);
  readings_.clear();
  readings_.reserve(records_.size());
  for (const Record& r : records_) readings_.push_back(readingOf(r));
  const std::vector<std::size_t> order = records::standardOrder(records_);
  byRank_.assign(order.begin(), order.end());
  // Counts from records_ and readings_, so both must be filled by now.
  counts_ = countTypes();
  factsCache_.clear();
  needles_.clear();
  contents_.clear();
  starts_.clear();
  // One NUL follows each content. The contents "ab" and "c" become "ab\0c\0", 5 bytes, with
  // starts_ holding 0, 3 and 5.
  std::size_t bytes = 0;
  for (const Record& r : records_) bytes += r.content.size() + 1;
  contents_.reserve(bytes);
  starts_.reserve(records_.size() + 1);
  for (const Record& r : records_) {
    starts_.push_back(contents_.size());
    contents_ += r.content;
    contents_.push_back('\0');
  }
  // The extra last entry gives the final record an end too: text i runs from starts_[i] to
  // starts_[i + 1] - 1, its NUL left out.
  starts_.push_back(contents_.size());
  positions_.clear();
  positionsTaken_ = false;
}

std::optional<std::size_t> RecordIndex::positionOf(std::string_view id) const {
  if (!positionsTaken_) {
    positions_.clear();
    positions_.reserve(records_.size());
    // emplace keeps the first position when an id occurs twice, so later put and remove calls
    // reach that first record.
    for (std::size_t i = 0; i < records_.size(); ++i) positions_.emplace(records_[i].id, i);
    positionsTaken_ = true;
  }
  auto it = positions_.find(std::string(id));
  if (it == positions_.end()) return std::nullopt;
  return it->second;
}

std::size_t RecordIndex::put(Record record) {
  if (auto i = positionOf(record.id)) {
    replaceAt(*i, std::move(record));
    return *i;
  }
  const std::size_t i = records_.size();
  // positionOf has built the map by now, so the new id must be added by hand, or the next put of
  // this id would append a second record.
  positions_.emplace(record.id, i);
  contents_ += record.content;
  contents_.push_back('\0');
  starts_.push_back(contents_.size());
  // Read before the record is moved away on the next line.
  readings_.push_back(readingOf(record));
  records_.push_back(std::move(record));
  // Kept bitmaps need one entry per record, or a later search would index past their end.
  for (auto& [needle, bits] : needles_) bits.push_back(containsText(records_[i].content, needle));
  // Only a cache that was full-sized grows here; facts() resets one of another size.
  if (factsCache_.size() == i) factsCache_.emplace_back();
  const auto at = static_cast<std::uint32_t>(i);
  // Runs after the push_back because ranksBefore reads records_[i].
  byRank_.insert(std::lower_bound(byRank_.begin(), byRank_.end(), at,
                                  [&](std::uint32_t a, std::uint32_t b) { return ranksBefore(a, b); }),
                 at);
  counts_ = countTypes();
  return i;
}

// Swaps the record at a fixed position and updates everything derived from it. The order of steps
// matters: the rank entry is found by the old record, so it is erased before records_[i] changes
// and inserted again afterwards.
void RecordIndex::replaceAt(std::size_t i, Record record) {
  const auto at = static_cast<std::uint32_t>(i);
  auto less = [&](std::uint32_t a, std::uint32_t b) { return ranksBefore(a, b); };
  // Out of the order under its old time and id, back in under the new ones.
  byRank_.erase(std::lower_bound(byRank_.begin(), byRank_.end(), at, less));
  const std::size_t oldLength = starts_[i + 1] - starts_[i];
  contents_.replace(starts_[i], oldLength, record.content + '\0');
  // Signed, as the new text may be shorter. Going from "ab" to "abcd" replaces 3 bytes by 5, so
  // each later start, the closing entry included, moves by 2.
  const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(record.content.size() + 1) -
                               static_cast<std::ptrdiff_t>(oldLength);
  for (std::size_t k = i + 1; k < starts_.size(); ++k)
    starts_[k] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts_[k]) + grown);
  readings_[i] = readingOf(record);
  records_[i] = std::move(record);
  for (auto& [needle, bits] : needles_) bits[i] = containsText(records_[i].content, needle);
  // Drops only the cache's share: a caller still holding the old facts keeps them unchanged.
  if (i < factsCache_.size()) factsCache_[i] = nullptr;
  byRank_.insert(std::lower_bound(byRank_.begin(), byRank_.end(), at, less), at);
  counts_ = countTypes();
}

// Leaves a tombstone in place instead of erasing, so the positions of the other records stay
// valid. Returns the row's position, or nullopt for an unknown id.
std::optional<std::size_t> RecordIndex::remove(std::string_view id) {
  auto i = positionOf(id);
  if (!i) return std::nullopt;
  Record gone = records_[*i];
  // Any deletion time makes a tombstone; this one is never shown.
  gone.deletedAt = "removed";
  replaceAt(*i, std::move(gone));
  return i;
}

// Gives one byte per record, 1 where the content holds the needle. The reference points into
// needles_ and may not outlive the next call, which can drop or move entries.
const std::vector<std::uint8_t>& RecordIndex::recordsHolding(std::string_view needle) const {
  constexpr std::size_t kKeptNeedles = 24;
  for (const auto& [text, bits] : needles_)
    if (text == needle) return bits;
  // A record can hold the needle only if it holds every known piece of it, so
  // the longest known piece narrows the records to look at.
  const std::vector<std::uint8_t>* within = nullptr;
  std::size_t withinLength = 0;
  // With 两 and 两只 kept, a search for 两只鸟 looks only at the records marked for 两只, the longer piece
  // at 6 bytes against 3.
  for (const auto& [text, bits] : needles_)
    if (!text.empty() && text.size() > withinLength && needle.find(text) != std::string_view::npos) {
      within = &bits;
      withinLength = text.size();
    }
  std::vector<std::uint8_t> bits(records_.size(), 0);
  const char* base = contents_.data();
  // A NUL in the needle could match across the separator between two records, so each content is
  // tested alone.
  if (needle.find('\0') != std::string_view::npos) {
    for (std::size_t i = 0; i < records_.size(); ++i) bits[i] = containsText(records_[i].content, needle);
  } else if (within) {
    for (std::size_t i = 0; i < records_.size(); ++i)
      if ((*within)[i])
        bits[i] = ::memmem(base + starts_[i], starts_[i + 1] - 1 - starts_[i], needle.data(), needle.size()) != nullptr;
  } else {
    // One pass over all contents: after a hit, the search goes on at the next record.
    std::size_t pos = 0, at = 0;
    // In "ab\0c\0" the needle "c" is found at offset 3. starts_[1] is 3, so `at` moves to record
    // 1, its bit is set, and the search resumes at 5, the end.
    while (pos < contents_.size()) {
      const void* hit = ::memmem(base + pos, contents_.size() - pos, needle.data(), needle.size());
      if (!hit) break;
      std::size_t offset = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
      while (starts_[at + 1] <= offset) ++at;
      bits[at] = 1;
      pos = starts_[at + 1];
    }
  }
  // The oldest needle goes first. This must wait until the scan is done, because `within` points
  // into needles_.
  if (needles_.size() >= kKeptNeedles) needles_.erase(needles_.begin());
  needles_.emplace_back(std::string(needle), std::move(bits));
  return needles_.back().second;
}

std::vector<SearchHit> RecordIndex::searchHits(const std::vector<std::size_t>& candidates,
                                               const std::vector<Keyword>& keywords) const {
  std::vector<SearchHit> hits;
  if (keywords.empty()) return hits;
  // This query's few needles, looked up once each rather than once per record.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> found;
  // Copies each bitmap, since a later needle of the same query may push an earlier one out of
  // needles_. Needles are asked for lazily: a text keyword's single characters are looked up only
  // once some record lacks the whole word.
  auto holds = [&](std::string_view needle) -> const std::vector<std::uint8_t>& {
    for (const auto& [text, bits] : found)
      if (text == needle) return bits;
    found.emplace_back(std::string(needle), recordsHolding(needle));
    return found.back().second;
  };
  // Walking the records in list order fills each tier already sorted, so no sort is needed.
  std::vector<std::uint8_t> wanted(records_.size(), 0);
  // Only membership is taken from the candidates; their order has no effect on the hits.
  for (std::size_t i : candidates) wanted[i] = 1;
  // Indexed by tier directly, so slot 0 stays empty.
  std::array<std::vector<SearchHit>, 5> byTier;
  for (std::uint32_t i : byRank_) {
    if (!wanted[i] || records_[i].isDeleted()) continue;
    auto tier = recordTierWith(records_[i], keywords, [&](std::string_view needle) { return holds(needle)[i] != 0; });
    if (tier && *tier >= 1 && *tier <= 4) byTier[static_cast<std::size_t>(*tier)].push_back({i, *tier});
  }
  std::size_t count = 0;
  for (const auto& t : byTier) count += t.size();
  hits.reserve(count);
  for (const auto& t : byTier) hits.insert(hits.end(), t.begin(), t.end());
  return hits;
}

// Reads records as a flat run of fields. Each text() call moves on by one field, so the reads must
// keep the packed order. A bad shu throws before load is reached, which leaves the current index
// as it was.
void RecordIndex::loadPacked(std::u16string_view packed) {
  std::vector<Record> records;
  std::size_t pos = 0;
  auto text = [&]() -> std::optional<std::string> {
    auto field = records::readPackedField(packed, pos);
    return field ? std::optional<std::string>(toUtf8(*field)) : std::nullopt;
  };
  while (pos < packed.size()) {
    // What recordFromJson makes of these fields: a missing or non-text one is empty.
    Record r;
    r.id = text().value_or("");
    r.content = text().value_or("");
    r.source = text();
    if (auto shu = text()) {
      std::string error;
      auto value = readJsonText(*shu, &error, 0);
      if (!value) throw std::invalid_argument("packed shu is not JSON: " + error);
      r.shu = std::move(*value);
    }
    r.occurredAt = text();
    // Anything but "minute", a missing field included, becomes "day".
    r.occurredPrecision = text() == "minute" ? "minute" : "day";
    r.createdAt = text().value_or("");
    r.deletedAt = text();
    records.push_back(std::move(r));
  }
  load(std::move(records));
}

std::vector<std::size_t> RecordIndex::typeFiltered(std::string_view type) const {
  std::optional<LotteryType> wanted;
  bool all = type == kFilterAll;
  if (!all) {
    wanted = lotteryTypeFromKey(type);
    // An unknown type key selects nothing rather than everything.
    if (!wanted) return {};
  }
  std::vector<std::size_t> out;
  out.reserve(records_.size());
  for (std::uint32_t i : byRank_) {
    if (records_[i].isDeleted()) continue;
    // `wanted` is set here, so a record without a type never equals it and shows up only under the
    // all filter.
    if (all || readings_[i].type == wanted) out.push_back(i);
  }
  return out;
}

// Keeps the order of `rows`; an unknown role key gives an empty list.
std::vector<std::size_t> RecordIndex::roleCandidates(const std::vector<std::size_t>& rows,
                                                     std::string_view role) const {
  if (role == kFilterAll) return rows;
  std::optional<NumberRole> wanted = numberRoleFromKey(role);
  std::vector<std::size_t> out;
  if (!wanted) return out;
  for (std::size_t i : rows)
    if (readings_[i].role == wanted) out.push_back(i);
  return out;
}

TypeCounts RecordIndex::countTypes() const {
  TypeCounts counts;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].isDeleted()) continue;
    ++counts.all;
    // Records without a type count only in `all`, so the per-type counts may add up to less.
    if (readings_[i].type) ++counts.perType[static_cast<std::size_t>(*readings_[i].type)];
  }
  return counts;
}

std::shared_ptr<const RowFacts> RecordIndex::facts(std::size_t i) const {
  if (i >= records_.size()) return nullptr;
  // A size mismatch, as after load, throws the whole cache away and starts again with empty slots.
  if (factsCache_.size() != records_.size()) factsCache_.assign(records_.size(), nullptr);
  if (!factsCache_[i]) factsCache_[i] = std::make_shared<const RowFacts>(computeFacts(i));
  return factsCache_[i];
}

RowFacts RecordIndex::computeFacts(std::size_t i) const {
  const Record& r = records_[i];
  const Reading& rd = readings_[i];
  RowFacts out{i, r.id, numberText(r), formatShortDate(r), formatFullDate(r), formatEntered(r.createdAt), {}};
  // Without a source reading, `reading` stays empty, as it does for deleted records.
  if (!rd.reading) return out;
  const SourceReading& s = *rd.reading;
  out.reading = ReadingFacts{s.type,
                             rd.type,
                             s.draw,
                             s.role.has_value(),
                             s.role,
                             rd.role,
                             s.hitIndex,
                             hitStatus(rd.reading),
                             drawnNumbers(s, r.shuInteger())};
  return out;
}

// Needs a valid position, since the facts are dereferenced below. Without keywords the marks stay
// empty.
ShownRow RecordIndex::shownRow(std::size_t i, int tier, const std::vector<Keyword>& keywords,
                               bool digitNumberMarks) const {
  ShownRow row{facts(i), tier, {}, {}, {}};
  if (keywords.empty()) return row;
  const std::string& number = row.facts->number;
  row.content = highlightSegments(records_[i].content, keywords);
  // Limits the number's marks to digit keywords. A text keyword such as "a5" would otherwise mark
  // the 5 in "05", because highlightSegments falls back to single characters.
  if (digitNumberMarks) {
    std::vector<Keyword> digits;
    for (const Keyword& k : keywords)
      if (k.digit) digits.push_back(k);
    row.numberMarks = highlightSegments(number, digits);
    row.digitKeywords = digitKeywordsIn(number, keywords);
  } else {
    row.numberMarks = highlightSegments(number, keywords);
  }
  return row;
}

std::vector<SearchHit> RecordIndex::hits(const ViewRequest& q) const {
  return searchHits(roleCandidates(typeFiltered(q.type), q.role), splitKeywords(q.query));
}

std::vector<NumberSection> RecordIndex::sections(const ViewRequest& q) const {
  return takeRows(groupByNumber(records_, typeFiltered(q.type)), q.limit);
}

// Answers one screen in one pass. The filtered figures depend on the type alone; the shown figures
// also follow the query. With keywords, or in rows mode, `rows` is filled, otherwise `sections`.
View RecordIndex::view(const ViewRequest& q) const {
  const std::vector<std::size_t> filtered = typeFiltered(q.type);
  const bool rowsMode = q.mode == "rows";
  // Negative values become 0, so a negative limit yields no rows while the totals are still
  // counted.
  const std::size_t offset = q.offset > 0 ? static_cast<std::size_t>(q.offset) : 0;
  const std::size_t limit = q.limit > 0 ? static_cast<std::size_t>(q.limit) : 0;

  View out;
  out.keywords = splitKeywords(q.query);
  out.counts = counts_;
  out.filteredCount = filtered.size();
  out.filteredDistinct = distinctNumbers(records_, filtered);
  // typeFiltered returns rank order, so the first row carries the latest time.
  if (!filtered.empty()) out.filteredLatest = std::string(effectiveTime(records_[filtered[0]]));

  std::vector<std::size_t> shown;
  if (!out.keywords.empty()) {
    // The role narrows only a keyword search; without keywords it is not consulted.
    std::vector<SearchHit> hits = searchHits(roleCandidates(filtered, q.role), out.keywords);
    std::array<std::size_t, 4> perTier{};
    for (const SearchHit& h : hits) ++perTier[static_cast<std::size_t>(h.tier - 1)];
    out.tierCounts = perTier;
    auto& rows = out.rows.emplace();
    // Offset 20 with limit 10 builds hits 20 to 29, or fewer at the end. Only these get facts and
    // marks.
    for (std::size_t k = offset; k < hits.size() && k < offset + limit; ++k)
      rows.push_back(shownRow(hits[k].index, hits[k].tier, out.keywords, !rowsMode));
    shown.reserve(hits.size());
    for (const SearchHit& h : hits) shown.push_back(h.index);
  } else {
    shown = filtered;
    if (rowsMode) {
      auto& rows = out.rows.emplace();
      for (std::size_t k = offset; k < filtered.size() && k < offset + limit; ++k)
        rows.push_back(shownRow(filtered[k], 0, out.keywords, false));
    } else {
      auto& sections = out.sections.emplace();
      // Sections are bounded by q.limit alone; the offset plays no part.
      for (NumberSection& s : takeRows(groupByNumber(records_, filtered), q.limit)) {
        ShownSection& section = sections.emplace_back(ShownSection{std::move(s.key), {}});
        section.rows.reserve(s.rows.size());
        for (std::size_t i : s.rows) section.rows.push_back(facts(i));
      }
    }
  }
  // Counts every match, not just the page built above.
  out.total = shown.size();
  out.shownDistinct = distinctNumbers(records_, shown);
  if (!shown.empty()) out.shownLatest = records_[shown[0]].occurredAt;
  return out;
}

std::vector<SiblingLink> RecordIndex::siblingLinks(const std::optional<std::string>& source) const {
  std::vector<SiblingLink> out;
  for (const auto& [number, i] : siblingPositions(records_, byRank_, source))
    out.push_back({number, records_[i].id, i});
  return out;
}

long long RecordIndex::firstOtherWithNumber(int number, std::string_view exceptId) const {
  // The qualifier is needed: inside the class the plain name means this method. No match becomes
  // -1.
  auto i = search::firstOtherWithNumber(records_, byRank_, number, exceptId);
  return i ? static_cast<long long>(*i) : -1;
}

std::vector<NumberIndexEntry> RecordIndex::numberIndex() const { return buildNumberIndex(records_, byRank_); }

}  // namespace veydra::core::search
