// The records that can back one number of a prediction: records whose own
// number is that number and whose source names the prediction's type with the
// number in the same role (a role-form source naming that role, or a draw with
// the number among its front numbers for flat, its back numbers for special).
// Newest first by occurred_at (compared as text), records without one last,
// ties in the given order.
//
//   records: 0 "澳术平码 05" shu 5; 1 "澳门 01.02.03.04.05.06.07" shu 5; 2 "澳术特码 05" shu 5
//   candidateRecords(records, kAomen, kFlat, 5) == {0, 1}   (by occurred_at)
//   candidateRecords(records, kAomen, kSpecial, 5) == {2}
//
// A screen that asks for many numbers builds a CandidateIndex once per load,
// from the records or from the packed fields it reads (see candidateRowsOfPacked).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/predictions/prediction.h"
#include "core/records/record.h"
#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_role.h"

namespace veydra::core::predictions {

// Positions in `records`; deleted records are never candidates.
std::vector<std::size_t> candidateRecords(std::span<const records::Record> records, vocabulary::LotteryType type,
                                          vocabulary::NumberRole role, int number);

// What deciding a candidate reads of a record.
struct CandidateRow {
  std::optional<std::string> source;
  std::optional<int> shu;  // none when the stored number is not a whole number
  std::optional<std::string> occurredAt;
  bool deleted = false;
};
CandidateRow candidateRowOf(const records::Record& record);

// The interface's packed rows: per record source, shu (its decimal text),
// occurred_at and deleted_at, each "~" (not a text) or its UTF-16 length, ":"
// and the text. Throws std::invalid_argument when the text is not in that form.
//
//   candidateRowsOfPacked(u"7:澳术平码 051:5~~")[0].shu == 5
std::vector<CandidateRow> candidateRowsOfPacked(std::u16string_view packed);

struct SlotCandidates {
  std::string slot;  // "flat-0" …
  vocabulary::NumberRole role;
  int number;
  std::vector<std::size_t> records;  // positions, in candidate order
};

// The records read once; every number's candidates are then a lookup.
// Positions refer to the list given to the constructor.
class CandidateIndex {
 public:
  explicit CandidateIndex(const std::vector<CandidateRow>& rows);
  explicit CandidateIndex(std::span<const records::Record> records);
  CandidateIndex(const CandidateIndex&) = delete;
  CandidateIndex& operator=(const CandidateIndex&) = delete;

  std::size_t size() const { return occurredAt_.size(); }
  const std::optional<std::string>& occurredAt(std::size_t i) const { return occurredAt_[i]; }

  const std::vector<std::size_t>& candidates(vocabulary::LotteryType type, vocabulary::NumberRole role,
                                             int number) const;

  // Every slot of the prediction, flat numbers first, in stored order. A
  // prediction of an unknown type has no candidates.
  std::vector<SlotCandidates> ofPrediction(const Prediction& prediction) const;

 private:
  std::vector<std::optional<std::string>> occurredAt_;
  std::unordered_map<long long, std::vector<std::size_t>> byKey_;
};

}  // namespace veydra::core::predictions
