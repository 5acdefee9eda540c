#include "core/predictions/candidates.h"

#include <algorithm>
#include <optional>

#include "core/common/utf.h"
#include "core/predictions/type_rules.h"
#include "core/vocabulary/source_reading.h"

namespace veydra::core::predictions {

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

std::optional<Backs> backsOf(const Record& record) {
  if (record.isDeleted()) return std::nullopt;
  auto shu = record.shuInteger();
  if (!shu) return std::nullopt;
  auto reading = parseSource(record.source, shu);
  if (!reading) return std::nullopt;
  auto type = typeKeyOf(reading->type);
  if (!type) return std::nullopt;
  Backs b{*type, *shu};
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

void sortByOccurred(std::vector<std::size_t>& positions, std::span<const Record> records) {
  static const std::string kNone;
  std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
    const auto& ta = records[a].occurredAt;
    const auto& tb = records[b].occurredAt;
    return compareUtf16(ta ? *ta : kNone, tb ? *tb : kNone) > 0;
  });
}

long long keyOf(LotteryType type, NumberRole role, int number) {
  return (static_cast<long long>(type) * 2 + static_cast<long long>(role)) * (1LL << 32) +
         static_cast<long long>(static_cast<unsigned>(number));
}

}  // namespace

std::vector<std::size_t> candidateRecords(std::span<const Record> records, LotteryType type, NumberRole role,
                                          int number) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto b = backsOf(records[i]);
    if (b && b->type == type && b->number == number && (role == NumberRole::kFlat ? b->flat : b->special))
      out.push_back(i);
  }
  sortByOccurred(out, records);
  return out;
}

CandidateIndex::CandidateIndex(std::vector<Record> records) : records_(std::move(records)) {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    auto b = backsOf(records_[i]);
    if (!b) continue;
    if (b->flat) byKey_[keyOf(b->type, NumberRole::kFlat, b->number)].push_back(i);
    if (b->special) byKey_[keyOf(b->type, NumberRole::kSpecial, b->number)].push_back(i);
  }
  for (auto& [key, positions] : byKey_) sortByOccurred(positions, records_);
}

const std::vector<std::size_t>& CandidateIndex::candidates(LotteryType type, NumberRole role, int number) const {
  static const std::vector<std::size_t> kNone;
  auto it = byKey_.find(keyOf(type, role, number));
  return it == byKey_.end() ? kNone : it->second;
}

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
