/*
 * Keeps a list of records with tables derived from it, and answers filters, keyword searches and
 * counts from those tables. Loading builds the readings, the standard order, the joined contents
 * and the counts; a later put or remove patches them in step, since they share one position
 * numbering. A view narrows by type, then, for a query, by role and keywords, and turns the
 * remaining positions into JSON rows. Some const methods still fill caches of needles, facts and
 * id positions, so calls on one index must not overlap between threads without a lock.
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
#include "core/vocabulary/vocabulary_json.h"

namespace veydra::core::search {

using records::compareRecords;
using records::effectiveTime;
using records::Record;
using records::recordFromJson;
using vocabulary::buildNumberIndex;
using vocabulary::drawnNumbers;
using vocabulary::drawnNumbersToJson;
using vocabulary::formatEntered;
using vocabulary::formatFullDate;
using vocabulary::formatShortDate;
using vocabulary::hitStatus;
using vocabulary::hitStatusToJson;
using vocabulary::kFilterAll;
using vocabulary::kLotteryTypes;
using vocabulary::LotteryType;
using vocabulary::lotteryTypeFromKey;
using vocabulary::lotteryTypeInfo;
using vocabulary::NumberIndexEntry;
using vocabulary::NumberIndexSource;
using vocabulary::NumberRole;
using vocabulary::numberRoleFromKey;
using vocabulary::numberRoleInfo;
using vocabulary::pad2;
using vocabulary::parseSource;
using vocabulary::readingRole;
using vocabulary::SourceReading;
using vocabulary::typeKeyOf;

namespace {

Json segmentsJson(const std::vector<HighlightSegment>& segments) {
  Json out = Json::array();
  for (const HighlightSegment& s : segments) out.push_back({{"text", s.text}, {"marked", s.marked}});
  return out;
}

// An absent member and an explicit null both give the fallback, and args that are not an object
// give it for any name. T picks the check: a text for std::string, a number otherwise.
template <class T>
T member(const Json& args, const char* name, T fallback) {
  if (!args.is_object() || !args.contains(name) || args[name].is_null()) return fallback;
  const Json& v = args[name];
  if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) throw std::invalid_argument(std::string(name) + " must be a text");
  } else {
    if (!v.is_number()) throw std::invalid_argument(std::string(name) + " must be a number");
  }
  return v.get<T>();
}

// Distinct numbers among `rows`: stored values compare as numbers. The
// usual 0–100 go through a table; anything else through a set.
std::size_t distinctNumbers(const std::vector<Record>& records, const std::vector<std::size_t>& rows) {
  // Rows holding 5, 5.0, 150, null and "x" give 1 from this table, 1 from the set and 1 from
  // `other`, so 3 distinct numbers.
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
    // Integers outside 0–100 arrive here too and are stored as doubles, so 150 and 150.0 become
    // one entry.
    if (shu.is_number()) {
      double d = shu.get<double>();
      // The range is tested before the cast, because converting a double that does not fit an int
      // is undefined. 5.5 differs from its cast 5 and goes to the set.
      if (d >= 0 && d <= 100 && d == static_cast<double>(static_cast<int>(d))) {
        if (!small[static_cast<std::size_t>(d)]) {
          small[static_cast<std::size_t>(d)] = true;
          ++count;
        }
      } else {
        numbers.insert(d);
      }
    } else {
      // Set rather than added to: all values that are not numbers count together as one.
      other = 1;
    }
  }
  return count + numbers.size() + other;
}

Json optionalText(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

ViewRequest viewRequestFromJson(const Json& args) {
  ViewRequest q;
  q.type = member<std::string>(args, "type", q.type);
  q.role = member<std::string>(args, "role", q.role);
  q.query = member<std::string>(args, "query", q.query);
  q.mode = member<std::string>(args, "mode", q.mode);
  q.offset = member<long long>(args, "offset", q.offset);
  q.limit = member<long long>(args, "limit", q.limit);
  return q;
}

// A deleted record gets an empty entry, which is why reading() answers nullopt for it. The type is
// set only when the source could be read and its type has a key.
RecordIndex::Reading RecordIndex::readingOf(const Record& r) {
  Reading entry;
  if (r.isDeleted()) return entry;
  entry.reading = parseSource(r.source ? std::optional<std::string_view>(*r.source) : std::nullopt, r.shuInteger());
  if (entry.reading) entry.type = typeKeyOf(entry.reading->type);
  entry.role = readingRole(entry.reading);
  return entry;
}

// Two different positions never compare as equal, since the position breaks a tie. That lets a
// binary search in byRank_ land on exactly one entry.
bool RecordIndex::ranksBefore(std::uint32_t a, std::uint32_t b) const {
  int c = compareRecords(records_[a], records_[b]);
  return c != 0 ? c < 0 : a < b;
}

void RecordIndex::load(std::vector<Record> records) {
  records_ = std::move(records);
  readings_.clear();
  readings_.reserve(records_.size());
  for (const Record& r : records_) readings_.push_back(readingOf(r));
  std::vector<std::uint32_t> order(records_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return compareRecords(records_[a], records_[b]) < 0; });
  byRank_ = std::move(order);
  // typeCounts() hands back the stored counts unless they are null, so they are cleared first to
  // force a new count.
  counts_ = nullptr;
  counts_ = typeCounts();
  // These caches are indexed by position in the previous list and would answer for the wrong
  // records if kept.
  factsCache_.clear();
  needles_.clear();
  contents_.clear();
  starts_.clear();
  for (const Record& r : records_) {
    starts_.push_back(contents_.size());
    contents_ += r.content;
    contents_.push_back('\0');
  }
  // One entry more than there are records, so that record i spans starts_[i] up to starts_[i + 1]
  // - 1 even when it is the last. Contents "ab" and "cd" join as "ab\0cd\0" with starts 0, 3 and
  // 6.
  starts_.push_back(contents_.size());
  positions_.clear();
  positionsTaken_ = false;
}

std::optional<std::size_t> RecordIndex::positionOf(std::string_view id) const {
  if (!positionsTaken_) {
    positions_.clear();
    positions_.reserve(records_.size());
    // emplace keeps an entry that is already there, so an id held twice leads to its first
    // position.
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
  // positionOf() has just built the map if it was missing, so the new id is added here by hand;
  // nothing rebuilds it before the next load.
  positions_.emplace(record.id, i);
  contents_ += record.content;
  contents_.push_back('\0');
  starts_.push_back(contents_.size());
  readings_.push_back(readingOf(record));
  // Stored before the steps below, because the needle test and the order comparison both read
  // records_[i]. The reading and contents are taken first, while `record` still has its values.
  records_.push_back(std::move(record));
  for (auto& [needle, bits] : needles_) bits.push_back(containsText(records_[i].content, needle));
  // A cache of full size grows by one empty slot and keeps its facts. With any other size facts()
  // starts it afresh.
  if (factsCache_.size() == i) factsCache_.emplace_back();
  const auto at = static_cast<std::uint32_t>(i);
  byRank_.insert(std::lower_bound(byRank_.begin(), byRank_.end(), at,
                                  [&](std::uint32_t a, std::uint32_t b) { return ranksBefore(a, b); }),
                 at);
  counts_ = nullptr;
  counts_ = typeCounts();
  return i;
}

std::size_t RecordIndex::putJson(const Json& row) { return put(recordFromJson(row)); }

void RecordIndex::replaceAt(std::size_t i, Record record) {
  const auto at = static_cast<std::uint32_t>(i);
  auto less = [&](std::uint32_t a, std::uint32_t b) { return ranksBefore(a, b); };
  // Out of the order under its old time and id, back in under the new ones.
  byRank_.erase(std::lower_bound(byRank_.begin(), byRank_.end(), at, less));
  const std::size_t oldLength = starts_[i + 1] - starts_[i];
  contents_.replace(starts_[i], oldLength, record.content + '\0');
  // Signed, because the content may shrink. Replacing "ab" by "abcd" goes from 3 to 5 bytes with
  // the NUL, so the later starts move up by 2.
  const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(record.content.size() + 1) -
                               static_cast<std::ptrdiff_t>(oldLength);
  for (std::size_t k = i + 1; k < starts_.size(); ++k)
    starts_[k] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(starts_[k]) + grown);
  readings_[i] = readingOf(record);
  records_[i] = std::move(record);
  // Kept needles are tested again on the new content alone, so their flags stay right for all
  // positions without a new scan.
  for (auto& [needle, bits] : needles_) bits[i] = containsText(records_[i].content, needle);
  // A null slot makes facts() work the row out again when it is next asked for.
  if (i < factsCache_.size()) factsCache_[i] = Json();
  byRank_.insert(std::lower_bound(byRank_.begin(), byRank_.end(), at, less), at);
  counts_ = nullptr;
  counts_ = typeCounts();
}

// The row is replaced by a deleted copy rather than erased, so no other position shifts. Its id
// stays in the map: removing it a second time answers the same position, and a put with that id
// takes the place back.
std::optional<std::size_t> RecordIndex::remove(std::string_view id) {
  auto i = positionOf(id);
  if (!i) return std::nullopt;
  Record gone = records_[*i];
  // Any deletion time makes a tombstone; this one is never shown.
  gone.deletedAt = "removed";
  replaceAt(*i, std::move(gone));
  return i;
}

// One flag per position, deleted records included, so callers filter those out themselves. The
// reference points into needles_ and may dangle once another needle is added.
const std::vector<std::uint8_t>& RecordIndex::recordsHolding(std::string_view needle) const {
  constexpr std::size_t kKeptNeedles = 24;
  for (const auto& [text, bits] : needles_)
    if (text == needle) return bits;
  // A record can hold the needle only if it holds every known piece of it, so
  // the longest known piece narrows the records to look at.
  const std::vector<std::uint8_t>* within = nullptr;
  std::size_t withinLength = 0;
  for (const auto& [text, bits] : needles_)
    if (!text.empty() && text.size() > withinLength && needle.find(text) != std::string_view::npos) {
      within = &bits;
      withinLength = text.size();
    }
  std::vector<std::uint8_t> bits(records_.size(), 0);
  const char* base = contents_.data();
  // The joined text uses NUL as its separator, so a needle containing one could match across two
  // records. Such needles are tested record by record.
  if (needle.find('\0') != std::string_view::npos) {
    for (std::size_t i = 0; i < records_.size(); ++i) bits[i] = containsText(records_[i].content, needle);
  } else if (within) {
    for (std::size_t i = 0; i < records_.size(); ++i)
      if ((*within)[i])
        bits[i] = ::memmem(base + starts_[i], starts_[i + 1] - 1 - starts_[i], needle.data(), needle.size()) != nullptr;
  } else {
    // One pass over all contents: after a hit, the search goes on at the next record.
    std::size_t pos = 0, at = 0;
    // In "ab\0cd\0" with starts 0, 3 and 6, the needle "d" is hit at offset 4: `at` moves to 1
    // since 3 <= 4, stops since 6 > 4, flag 1 is set and the scan resumes at 6. `at` never moves
    // back because offsets only grow.
    while (pos < contents_.size()) {
      const void* hit = ::memmem(base + pos, contents_.size() - pos, needle.data(), needle.size());
      if (!hit) break;
      std::size_t offset = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
      while (starts_[at + 1] <= offset) ++at;
      bits[at] = 1;
      pos = starts_[at + 1];
    }
  }
  // The needle added longest ago leaves first, however often it was used since.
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
  auto holds = [&](std::string_view needle) -> const std::vector<std::uint8_t>& {
    for (const auto& [text, bits] : found)
      if (text == needle) return bits;
    // The flags are copied, not referenced: a later needle can push this one out of needles_ or
    // move its storage while the walk still needs it.
    found.emplace_back(std::string(needle), recordsHolding(needle));
    return found.back().second;
  };
  // Walking the records in list order fills each tier already sorted, so no sort is needed.
  std::vector<std::uint8_t> wanted(records_.size(), 0);
  // The order of the candidates and any repeats are lost here on purpose; the walk below sets the
  // order and visits each record once.
  for (std::size_t i : candidates) wanted[i] = 1;
  // Indexed by tier directly, so slot 0 stays empty.
  std::array<std::vector<SearchHit>, 5> byTier;
  for (std::uint32_t i : byRank_) {
    if (!wanted[i] || records_[i].isDeleted()) continue;
    // Needles are looked up on first need. A digit keyword that equals the record's number gets
    // tier 1 without any content lookup, and a missed keyword ends the record before the next one
    // is tried.
    auto tier = recordTierWith(records_[i], keywords, [&](std::string_view needle) { return holds(needle)[i] != 0; });
    if (tier && *tier >= 1 && *tier <= 4) byTier[static_cast<std::size_t>(*tier)].push_back({i, *tier});
  }
  std::size_t count = 0;
  for (const auto& t : byTier) count += t.size();
  hits.reserve(count);
  for (const auto& t : byTier) hits.insert(hits.end(), t.begin(), t.end());
  return hits;
}

void RecordIndex::loadJson(const Json& rows) {
  // The whole list is converted before load() runs, so a row that throws leaves the loaded records
  // as they were.
  if (!rows.is_array()) throw std::invalid_argument("records must be a list");
  std::vector<Record> records;
  records.reserve(rows.size());
  for (const Json& row : rows) records.push_back(recordFromJson(row));
  load(std::move(records));
}

void RecordIndex::loadPacked(std::u16string_view packed) {
  std::vector<Record> records;
  std::size_t pos = 0;
  // Each call reads one field and moves `pos` past it, so the calls below must stay in the order
  // in which the fields were packed. An absent field comes back as nullopt, which source,
  // occurredAt and deletedAt keep apart from an empty text.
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
    // Anything but "minute", an absent field included, counts as "day".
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
    // An unknown key matches nothing. Going on with `wanted` unset would let through the records
    // that have no type.
    if (!wanted) return {};
  }
  std::vector<std::size_t> out;
  out.reserve(records_.size());
  // Walking byRank_ puts the result in standard order; view() relies on this when it takes the
  // first filtered record as the latest.
  for (std::uint32_t i : byRank_) {
    if (records_[i].isDeleted()) continue;
    if (all || readings_[i].type == wanted) out.push_back(i);
  }
  return out;
}

std::vector<std::size_t> RecordIndex::roleCandidates(const std::vector<std::size_t>& rows,
                                                     std::string_view role) const {
  if (role == kFilterAll) return rows;
  std::optional<NumberRole> wanted = numberRoleFromKey(role);
  std::vector<std::size_t> out;
  // An unknown role lets nothing through, rather than matching the rows that have no role.
  if (!wanted) return out;
  for (std::size_t i : rows)
    if (readings_[i].role == wanted) out.push_back(i);
  return out;
}

Json RecordIndex::typeCounts() const {
  // Stored counts are returned as they are, so each change to the records must clear counts_
  // before calling this.
  if (!counts_.is_null()) return counts_;
  Json counts = Json::object();
  std::size_t all = 0;
  std::array<std::size_t, kLotteryTypes.size()> perType{};
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].isDeleted()) continue;
    // Counted before the type is looked at: with 10 live records of which 2 have no type, "all" is
    // 10 and the types add up to 8.
    ++all;
    if (readings_[i].type) ++perType[static_cast<std::size_t>(*readings_[i].type)];
  }
  counts["all"] = all;
  for (const auto& info : kLotteryTypes) counts[std::string(info.key)] = perType[static_cast<std::size_t>(info.type)];
  return counts;
}

Json RecordIndex::facts(std::size_t i) const {
  if (i >= records_.size()) return nullptr;
  // A size that differs from the record count means the cache is new or out of step, so it starts
  // again with empty slots.
  if (factsCache_.size() != records_.size()) factsCache_.assign(records_.size(), Json());
  // Null marks a slot not yet filled. computeFacts() always gives an object, so a filled slot is
  // never mistaken for an empty one.
  if (factsCache_[i].is_null()) factsCache_[i] = computeFacts(i);
  return factsCache_[i];
}

Json RecordIndex::computeFacts(std::size_t i) const {
  const Record& r = records_[i];
  const Reading& rd = readings_[i];
  Json out = {{"i", i},
              {"id", r.id},
              {"number", numberText(r)},
              {"shortDate", formatShortDate(r)},
              {"fullDate", formatFullDate(r)},
              {"entered", formatEntered(r.createdAt)},
              {"reading", nullptr}};
  // Without a readable source "reading" stays null, so callers must test it before using its
  // members.
  if (!rd.reading) return out;
  const SourceReading& s = *rd.reading;
  // "role" is the one the source itself names and "form" tells whether it names one; "readingRole"
  // is the derived role that the role filter compares.
  out["reading"] = {{"type", s.type},
                    {"typeKey", rd.type ? Json(std::string(lotteryTypeInfo(*rd.type).key)) : Json(nullptr)},
                    {"draw", s.draw},
                    {"form", s.role ? "role" : "draw"},
                    {"role", s.role ? Json(std::string(numberRoleInfo(*s.role).key)) : Json(nullptr)},
                    {"readingRole", rd.role ? Json(std::string(numberRoleInfo(*rd.role).key)) : Json(nullptr)},
                    {"hitIndex", s.hitIndex ? Json(*s.hitIndex) : Json(nullptr)},
                    {"status", hitStatusToJson(hitStatus(rd.reading))},
                    {"drawn", drawnNumbersToJson(drawnNumbers(s, r.shuInteger()))}};
  return out;
}

Json RecordIndex::rowJson(std::size_t i, int tier, const std::vector<Keyword>& keywords, bool digitNumberMarks) const {
  // facts() returns a copy, so the tier and marks added here do not get into the cache.
  Json row = facts(i);
  if (tier > 0) row["tier"] = tier;
  if (keywords.empty()) return row;
  const std::string number = row["number"].get<std::string>();
  row["content"] = segmentsJson(highlightSegments(records_[i].content, keywords));
  // With digit marks, text keywords leave no trace on the number. For number "05" and the keyword
  // "a5", the other branch would mark the 5, as one of the keyword's characters.
  if (digitNumberMarks) {
    std::vector<Keyword> digits;
    for (const Keyword& k : keywords)
      if (k.digit) digits.push_back(k);
    row["numberMarks"] = segmentsJson(highlightSegments(number, digits));
    row["digitKeywords"] = digitKeywordsIn(number, keywords);
  } else {
    row["numberMarks"] = segmentsJson(highlightSegments(number, keywords));
  }
  return row;
}

// The same steps as a view with a query, but offset and limit are not applied: all hits come back.
std::vector<SearchHit> RecordIndex::hits(const ViewRequest& q) const {
  return searchHits(roleCandidates(typeFiltered(q.type), q.role), splitKeywords(q.query));
}

// Role, query and offset play no part here; the sections come from the type filter and the limit.
std::vector<NumberSection> RecordIndex::sections(const ViewRequest& q) const {
  return takeRows(groupByNumber(records_, typeFiltered(q.type)), q.limit);
}

Json RecordIndex::view(const ViewRequest& q) const {
  const std::vector<Keyword> keywords = splitKeywords(q.query);
  const std::vector<std::size_t> filtered = typeFiltered(q.type);
  const bool rowsMode = q.mode == "rows";
  // A negative offset counts as 0 and a negative limit as an empty page, so the casts to an
  // unsigned type cannot wrap.
  const std::size_t offset = q.offset > 0 ? static_cast<std::size_t>(q.offset) : 0;
  const std::size_t limit = q.limit > 0 ? static_cast<std::size_t>(q.limit) : 0;

  Json out = Json::object();
  out["counts"] = typeCounts();
  out["filteredCount"] = filtered.size();
  out["filteredDistinct"] = distinctNumbers(records_, filtered);
  // The list's "最近" date: occurred_at, else created_at, of the first filtered record.
  out["filteredLatest"] = filtered.empty() ? Json(nullptr) : Json(std::string(effectiveTime(records_[filtered[0]])));
  out["query"] = !keywords.empty();
  out["keywords"] = Json::array();
  for (const Keyword& k : keywords) out["keywords"].push_back({{"text", k.text}, {"digit", k.digit}});

  std::vector<std::size_t> shown;
  if (!keywords.empty()) {
    // All hits are found before the page is cut, since the tier counts, the total and the summary
    // cover every page. With 120 hits, offset 50 and limit 50, rows 50 to 99 are written and
    // "total" is still 120.
    std::vector<SearchHit> hits = searchHits(roleCandidates(filtered, q.role), keywords);
    std::array<std::size_t, 5> perTier{};
    for (const SearchHit& h : hits) ++perTier[static_cast<std::size_t>(h.tier)];
    out["tierCounts"] = {{"1", perTier[1]}, {"2", perTier[2]}, {"3", perTier[3]}, {"4", perTier[4]}};
    Json rows = Json::array();
    for (std::size_t k = offset; k < hits.size() && k < offset + limit; ++k)
      rows.push_back(rowJson(hits[k].index, hits[k].tier, keywords, !rowsMode));
    out["rows"] = rows;
    shown.reserve(hits.size());
    for (const SearchHit& h : hits) shown.push_back(h.index);
  } else {
    // Without a query the role filter is not applied, in either mode.
    shown = filtered;
    if (rowsMode) {
      Json rows = Json::array();
      // Tier 0 stands for no query, and rowJson() then adds neither a tier nor marks.
      for (std::size_t k = offset; k < filtered.size() && k < offset + limit; ++k)
        rows.push_back(rowJson(filtered[k], 0, keywords, false));
      out["rows"] = rows;
    } else {
      Json sections = Json::array();
      // The limit is handed on as it came, not clamped as above, and the offset is not used.
      for (const NumberSection& s : takeRows(groupByNumber(records_, filtered), q.limit)) {
        Json rows = Json::array();
        for (std::size_t i : s.rows) rows.push_back(facts(i));
        sections.push_back({{"key", s.key}, {"rows", rows}});
      }
      out["sections"] = sections;
    }
  }
  // Counts all hits or filtered rows, not just the rows or sections written into this answer.
  out["total"] = shown.size();
  // The workbench's summary is taken over the rows it shows, with occurred_at only.
  out["shownDistinct"] = distinctNumbers(records_, shown);
  out["shownLatest"] = shown.empty() ? Json(nullptr) : optionalText(records_[shown[0]].occurredAt);
  return out;
}

// Passing byRank_ has the records visited in standard order. Numbers become text because JSON
// member names are texts.
Json RecordIndex::siblingLinks(const std::optional<std::string>& source) const {
  Json out = Json::object();
  for (const auto& [number, i] : siblingPositions(records_, byRank_, source))
    out[std::to_string(number)] = {{"id", records_[i].id}, {"i", i}};
  return out;
}

long long RecordIndex::firstOtherWithNumber(int number, std::string_view exceptId) const {
  // The namespace is spelled out because the member function of the same name would otherwise hide
  // the free one.
  auto i = search::firstOtherWithNumber(records_, byRank_, number, exceptId);
  return i ? static_cast<long long>(*i) : -1;
}

Json RecordIndex::numberIndex() const {
  Json entries = Json::array();
  for (const NumberIndexEntry& e : buildNumberIndex(records_, byRank_)) {
    Json sources = Json::array();
    // Sources are given as positions in the loaded list, so a caller can pass "i" on to facts().
    for (const NumberIndexSource& s : e.sources)
      sources.push_back({{"i", s.record}, {"role", numberRoleInfo(s.role).key}, {"position", s.position}});
    entries.push_back({{"type", lotteryTypeInfo(e.type).key},
                       {"role", numberRoleInfo(e.role).key},
                       {"number", e.number},
                       {"sources", sources}});
  }
  return {{"entries", entries}, {"counts", typeCounts()}};
}

}  // namespace veydra::core::search
