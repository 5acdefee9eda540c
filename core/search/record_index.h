// One load of the records, read once and asked many times: the list screen and
// the workbench ask it for every keystroke, filter change and page, and get
// back only what they draw (positions in the loaded list, counts, marks).
//
//   RecordIndex index;
//   index.load(records);                               // newest first, as listed by the store
//   ViewRequest q{.type = "aomen", .query = "05 鸟", .limit = 50};
//   View v = index.view(q);
//   v.total == number of hits; v.rows->at(0).facts->i == 3; v.rows->at(0).tier == 2
//
// The answers are structs; search_json.h writes them for the interface.
//
// A row is named by its position `i` in the list given to load(); a row put in
// later takes the next position, and a replaced or removed row keeps its own,
// so positions a caller holds stay valid. Answers list rows in the standard
// order whatever their positions.
//
//   index.put(edited);          // same id: replaced where it stands
//   index.put(added);           // new id: position size() - 1
//   index.remove("rec.x");      // gone from every answer
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/common/json.h"
#include "core/records/record.h"
#include "core/search/highlight.h"
#include "core/search/keywords.h"
#include "core/search/sections.h"
#include "core/vocabulary/hit_display.h"
#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_index.h"
#include "core/vocabulary/number_role.h"
#include "core/vocabulary/source_reading.h"

namespace veydra::core::search {

struct ViewRequest {
  std::string type = "all";  // `all` or a type key
  std::string role = "all";  // `all` or a role key
  std::string query;
  // "sections": no query → number sections of the type-filtered records;
  // "rows": no query → the type-filtered records in their order.
  // With a query both answer the hits in hit order.
  std::string mode = "sections";
  long long offset = 0;  // rows/hits skipped (paging); sections always start at 0
  long long limit = 50;
};

// Live records, and of them those whose source reads as each type.
struct TypeCounts {
  std::size_t all = 0;
  std::array<std::size_t, vocabulary::kLotteryTypes.size()> perType{};
};

// What a live row's source says, as the screens show it.
struct ReadingFacts {
  std::string type;  // the label ("澳术")
  std::optional<vocabulary::LotteryType> typeKey;
  std::string draw;
  bool roleForm = false;  // a role-form source ("澳术平码 05") rather than a draw
  std::optional<vocabulary::NumberRole> role;
  std::optional<vocabulary::NumberRole> readingRole;
  std::optional<int> hitIndex;
  vocabulary::HitStatus status;
  std::vector<vocabulary::DrawnNumber> drawn;
};

// The display facts of one row: number, dates and reading.
struct RowFacts {
  std::size_t i = 0;
  std::string id;
  std::string number;  // numberText
  std::string shortDate;
  std::string fullDate;
  std::string entered;
  std::optional<ReadingFacts> reading;
};

// A row as a view shows it. Facts are shared with the index's cache: the same
// rows come back keystroke after keystroke.
struct ShownRow {
  std::shared_ptr<const RowFacts> facts;
  int tier = 0;  // 1–4 for a hit, 0 without a query
  // With a query: the content and the number with their marks.
  std::optional<std::vector<HighlightSegment>> content;
  std::optional<std::vector<HighlightSegment>> numberMarks;
  // List hits only: the digit keywords found in the two-digit number.
  std::optional<std::vector<std::string>> digitKeywords;
};

struct ShownSection {
  Json key;  // the record number as stored
  std::vector<std::shared_ptr<const RowFacts>> rows;
};

struct View {
  TypeCounts counts;
  std::size_t filteredCount = 0;
  std::size_t filteredDistinct = 0;
  // The list's "最近" date: occurred_at, else created_at, of the first filtered record.
  std::optional<std::string> filteredLatest;
  std::vector<Keyword> keywords;                         // a query is one that has any
  std::optional<std::array<std::size_t, 4>> tierCounts;  // hits of tiers 1–4, with a query
  std::optional<std::vector<ShownRow>> rows;             // with a query, or in rows mode
  std::optional<std::vector<ShownSection>> sections;     // sections mode without a query
  std::size_t total = 0;                                 // hits, or type-filtered rows
  // The workbench's summary, over the rows shown, with occurred_at only.
  std::size_t shownDistinct = 0;
  std::optional<std::string> shownLatest;
};

// Number of a sibling source → the newest live record with exactly this source.
struct SiblingLink {
  int number = 0;
  std::string id;
  std::size_t i = 0;
};

class RecordIndex {
 public:
  RecordIndex() = default;
  RecordIndex(const RecordIndex&) = delete;
  RecordIndex& operator=(const RecordIndex&) = delete;

  // Replaces the loaded list. Deleted rows are kept in place (positions stay
  // those of the caller's list) but never shown or counted.
  void load(std::vector<records::Record> records);
  // The same from one packed UTF-16 text (see core/records/record_order.h) of
  // what the index reads of each row: id, content, source, shu as JSON text,
  // occurred_at, occurred_precision, created_at and deleted_at. The rows then
  // need not cross as one JSON text. Throws std::invalid_argument when the
  // text is not in that form.
  void loadPacked(std::u16string_view packed);
  // One changed row: replaces the loaded row with its id (the first, when a
  // list held an id twice), else takes the next position; a tombstone is kept
  // but never shown. Answers the row's position.
  std::size_t put(records::Record record);
  // The row with `id` leaves every answer; its position stays taken. Answers
  // that position, or nullopt when no row has the id.
  std::optional<std::size_t> remove(std::string_view id);
  std::size_t size() const { return records_.size(); }
  const records::Record& record(std::size_t i) const { return records_[i]; }

  // What a screen shows for the request.
  View view(const ViewRequest& request) const;

  // What view() shows, as positions: the hits of the request's query (empty
  // without one) in hit order, or the number sections of its type-filtered rows
  // up to its limit. For callers that draw rows themselves (the CLI).
  std::vector<SearchHit> hits(const ViewRequest& request) const;
  std::vector<NumberSection> sections(const ViewRequest& request) const;
  // The reading of a live row's source, or nullopt (none, or deleted).
  const std::optional<vocabulary::SourceReading>& reading(std::size_t i) const { return readings_[i].reading; }

  // The display facts of one row; null for a position out of range.
  std::shared_ptr<const RowFacts> facts(std::size_t i) const;

  // Number → position of the newest live record with exactly this source.
  std::vector<SiblingLink> siblingLinks(const std::optional<std::string>& source) const;
  // Position of the first live record other than `exceptId` with `number`, or -1.
  long long firstOtherWithNumber(int number, std::string_view exceptId) const;

  // The number index with sources as positions; typeCounts() beside it.
  std::vector<vocabulary::NumberIndexEntry> numberIndex() const;

  // Positions of the live records a type filter lets through, in order.
  std::vector<std::size_t> typeFiltered(std::string_view type) const;
  // Of those, the ones whose reading role equals `role` (all for `all`).
  std::vector<std::size_t> roleCandidates(const std::vector<std::size_t>& rows, std::string_view role) const;
  const TypeCounts& typeCounts() const { return counts_; }

 private:
  struct Reading {
    std::optional<vocabulary::SourceReading> reading;
    std::optional<vocabulary::LotteryType> type;
    std::optional<vocabulary::NumberRole> role;  // readingRole of the reading
  };

  ShownRow shownRow(std::size_t i, int tier, const std::vector<Keyword>& keywords, bool digitNumberMarks) const;
  TypeCounts countTypes() const;
  static Reading readingOf(const records::Record& r);
  // The standard order, ties by position: what a stable sort of the positions gives.
  bool ranksBefore(std::uint32_t a, std::uint32_t b) const;
  void replaceAt(std::size_t i, records::Record record);
  std::optional<std::size_t> positionOf(std::string_view id) const;

  std::vector<records::Record> records_;
  std::vector<Reading> readings_;
  // The records in the standard order, taken once per load: a search walks
  // them in it, so its hits come out sorted without comparing texts.
  std::vector<std::uint32_t> byRank_;
  // Which records hold a needle, kept across views: typing extends the last query.
  mutable std::vector<std::pair<std::string, std::vector<std::uint8_t>>> needles_;
  const std::vector<std::uint8_t>& recordsHolding(std::string_view needle) const;
  // All contents back to back, each followed by a NUL, and where each starts:
  // a keyword is found with one scan over all of them instead of one per record.
  std::string contents_;
  TypeCounts counts_;  // taken once per change
  // facts() of the rows shown so far: the same rows come back keystroke after
  // keystroke, and their dates cost a local-time conversion each.
  mutable std::vector<std::shared_ptr<const RowFacts>> factsCache_;
  RowFacts computeFacts(std::size_t i) const;
  std::vector<std::size_t> starts_;
  // id → first position, taken at the first change after a load.
  mutable std::unordered_map<std::string, std::size_t> positions_;
  mutable bool positionsTaken_ = false;

  std::vector<SearchHit> searchHits(const std::vector<std::size_t>& candidates,
                                    const std::vector<Keyword>& keywords) const;
};

}  // namespace veydra::core::search
