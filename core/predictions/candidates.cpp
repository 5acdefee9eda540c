/*
 * Finds which records support a given number in a given lottery type and role. Records, or their
 * packed text form, are reduced to CandidateRow; backsOf decides what a row supports, and the
 * row's position is then filed under type, role and number. candidateRecords scans the records for
 * one such key, while CandidateIndex files them in one pass and answers repeated lookups,
 * including the slots of a whole prediction. Results are positions in the input, latest occurrence
 * first, so they hold just for that same sequence in the same order.
 */
#include "core/predictions/candidates.h"

#include <algorithm>
#include <optional>

#include "core/common/utf.h"
#include "core/predictions/type_rules.h"
#include "core/records/record_order.h"
#include "core/vocabulary/source_reading.h"

namespace veydra::core::predictions {

using records::readPackedField;
using records::Record;
using vocabulary::LotteryType;
using vocabulary::NumberRole;
using vocabulary::parseSource;
using vocabulary::typeKeyOf;

namespace {

bool holds(const std::vector<int>& numbers, int n) {
  return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

// The (role) lists a record backs under its own number: at most flat and special.
struct Backs {
  LotteryType type;
  int number;
  bool flat = false;
  bool special = false;
};

// Gives nothing for a row that is deleted, has no number, has a source that cannot be read or a
// type without a key, or whose number is not among those its source lists.
std::optional<Backs> backsOf(const CandidateRow& row) {
  if (row.deleted) return std::nullopt;
  auto shu = row.shu;
  if (!shu) return std::nullopt;
  auto reading = parseSource(row.source, shu);
  if (!reading) return std::nullopt;
  auto type = typeKeyOf(reading->type);
  if (!type) return std::nullopt;
  Backs b{*type, *shu};
  // A reading with a role can back that role alone. Without one, front stands for flat and back
  // for special, and both may apply: front 1, 5, 9 and back 5 with number 5 sets both flags, while
  // number 7 sets neither.
  if (reading->role) {
    bool in = holds(reading->numbers, *shu);
    b.flat = in && *reading->role == NumberRole::kFlat;
    b.special = in && *reading->role == NumberRole::kSpecial;
  } else {
    b.flat = holds(reading->front, *shu);
    b.special = holds(reading->back, *shu);
  }
  if (!b.flat && !b.special) return std::nullopt;
  return b;
}

// Sorts in descending order of time text. The times are indexed by row position, so the vector
// needs an entry for every row, not just for those being sorted. A missing time compares as empty
// text, and equal times keep their input order.
void sortByOccurred(std::vector<std::size_t>& positions, const std::vector<std::optional<std::string>>& occurredAt) {
  static const std::string kNone;
  std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
    const auto& ta = occurredAt[a];
    const auto& tb = occurredAt[b];
    return compareUtf16(ta ? *ta : kNone, tb ? *tb : kNone) > 0;
  });
}

// A whole number written in decimal as JavaScript's String() writes one.
std::optional<int> wholeNumber(std::u16string_view text) {
  std::size_t i = text.size() > 0 && text[0] == u'-' ? 1 : 0;
  // Refuses empty text and a lone minus sign, which also makes the later reads of text[0] valid.
  // Nine digits at most keeps v within int: 999999999 fits, while ten digits could overflow.
  if (i == text.size() || text.size() - i > 9) return std::nullopt;
  int v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    v = v * 10 + (text[i] - u'0');
  }
  return text[0] == u'-' ? -v : v;
}

// Packs type and role above the low 32 bits and the number within them. For type value 3, role
// value 1 and number 7 the key is 7 * 4294967296 + 7. Keys stay distinct as long as role values
// are 0 or 1. The unsigned cast turns -1 into 4294967295, so it stays in the low half.
long long keyOf(LotteryType type, NumberRole role, int number) {
  return (static_cast<long long>(type) * 2 + static_cast<long long>(role)) * (1LL << 32) +
         static_cast<long long>(static_cast<unsigned>(number));
}

}  // namespace

CandidateRow candidateRowOf(const Record& record) {
  return {record.source, record.shuInteger(), record.occurredAt, record.isDeleted()};
}

std::vector<CandidateRow> candidateRowsOfPacked(std::u16string_view packed) {
  std::vector<CandidateRow> rows;
  std::size_t pos = 0;
  auto text = [](const std::optional<std::u16string_view>& v) {
    return v ? std::optional<std::string>(toUtf8(*v)) : std::nullopt;
  };
  // Each row is four fields read in this fixed order, with every read moving pos on; swapping or
  // skipping one would shift all that follow.
  while (pos < packed.size()) {
    CandidateRow row;
    row.source = text(readPackedField(packed, pos));
    auto shu = readPackedField(packed, pos);
    // Text that is not a whole number leaves shu empty, and backsOf then ignores the row.
    row.shu = shu ? wholeNumber(*shu) : std::nullopt;
    row.occurredAt = text(readPackedField(packed, pos));
    // The mere presence of the field marks the row deleted; its text is not looked at.
    row.deleted = readPackedField(packed, pos).has_value();
    rows.push_back(std::move(row));
  }
  return rows;
}

// Rereads every record's source on each call, so CandidateIndex suits many lookups over the same
// records. Any role other than kFlat is treated as special.
std::vector<std::size_t> candidateRecords(std::span<const Record> records, LotteryType type, NumberRole role,
                                          int number) {
  std::vector<std::size_t> out;
  std::vector<std::optional<std::string>> occurredAt;
  occurredAt.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto b = backsOf(candidateRowOf(records[i]));
    if (b && b->type == type && b->number == number && (role == NumberRole::kFlat ? b->flat : b->special))
      out.push_back(i);
    occurredAt.push_back(records[i].occurredAt);
  }
  sortByOccurred(out, occurredAt);
  return out;
}

CandidateIndex::CandidateIndex(const std::vector<CandidateRow>& rows) {
  occurredAt_.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Stored before the skip below so that occurredAt_[i] still belongs to row i when some rows
    // back nothing.
    occurredAt_.push_back(rows[i].occurredAt);
    auto b = backsOf(rows[i]);
    if (!b) continue;
    // A row backing both roles is filed in both lists.
    if (b->flat) byKey_[keyOf(b->type, NumberRole::kFlat, b->number)].push_back(i);
    if (b->special) byKey_[keyOf(b->type, NumberRole::kSpecial, b->number)].push_back(i);
  }
  for (auto& [key, positions] : byKey_) sortByOccurred(positions, occurredAt_);
}

namespace {
std::vector<CandidateRow> rowsOf(std::span<const Record> records) {
  std::vector<CandidateRow> rows;
  rows.reserve(records.size());
  for (const Record& r : records) rows.push_back(candidateRowOf(r));
  return rows;
}
}  // namespace

// The temporary rows last until the other constructor is done, and the index keeps its own times
// and positions, not references to them.
CandidateIndex::CandidateIndex(std::span<const Record> records) : CandidateIndex(rowsOf(records)) {}

// Uses find so that a lookup adds no entry; an unknown key gets a shared empty list. Other
// references point into the index and are valid while it lives.
const std::vector<std::size_t>& CandidateIndex::candidates(LotteryType type, NumberRole role, int number) const {
  static const std::vector<std::size_t> kNone;
  auto it = byKey_.find(keyOf(type, role, number));
  return it == byKey_.end() ? kNone : it->second;
}

// Gives one slot per predicted number, flat ones first, with positions restarting at 0 for
// special. Flat 3, 8 and special 8 make three slots. A type without a rule still gets its slots,
// with empty record lists.
std::vector<SlotCandidates> CandidateIndex::ofPrediction(const Prediction& prediction) const {
  std::vector<SlotCandidates> out;
  const TypeRule* rule = findTypeRule(prediction.type);
  auto add = [&](NumberRole role, const std::vector<int>& numbers) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      SlotCandidates s{slotKey(role, i), role, numbers[i], {}};
      if (rule) s.records = candidates(rule->type, role, numbers[i]);
      out.push_back(std::move(s));
    }
  };
  add(NumberRole::kFlat, prediction.flat);
  add(NumberRole::kSpecial, prediction.special);
  return out;
}

}  // namespace veydra::core::predictions
