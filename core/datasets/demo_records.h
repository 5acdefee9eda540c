// The generator of demonstration records: plausible journal entries about
// birds, passers-by and cats, three a day going back from today, with every
// number from 0 to 100, some tags, symbols and trigrams, and a derivation on
// every sixth. Deterministic: the output depends only on `now`, the local time
// zone and the given ids, and every run uses the same record ids, so
// regenerating replaces the earlier generated rows.
//
//   DemoOptions o{.now = parseIsoTimestamp("2026-12-06T09:00:00.000Z").value(), .birdTag = "tag.b"};
//   auto r = generateDemoRecords(3, o);    // in UTC
//   r.value->at(0).id == "stress.00000"; .shu == 0; .occurredAt == "2026-12-06T06:40:00.000Z"
//   r.value->at(0).content ==
//   "清晨五点四十，天刚蒙蒙亮，东边有一层鱼肚白。我打开窗户，看见两只白鹭从东南方向飞来，朝九位方向飞走。楼下早点摊刚支起来，路上还没什么人。"
//   r.value->at(1).createdAt is one minute before `now`
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/result.h"
#include "core/common/time.h"
#include "core/records/record.h"

namespace veydra::core::datasets {

inline constexpr int kDefaultDemoCount = 3000;
// Far beyond any demonstration; keeps one call's answer to a size a browser holds.
inline constexpr int kMaxDemoCount = 100000;

struct DemoOptions {
  EpochMs now = 0;
  std::optional<std::string> birdTag;
  std::optional<std::string> morningTag;
  std::optional<std::string> directionTag;
  std::vector<std::string> symbolIds;
  std::vector<std::string> guaIds;
};

// `count` records, record i with id "stress." and i in at least five digits.
// Fails with a message when `count` is outside 0..kMaxDemoCount or an
// occurrence falls outside the range of dates the program can write.
Result<std::vector<records::Record>> generateDemoRecords(long long count, const DemoOptions& options);

// What record i is about: 0–6 of every ten a bird, 7 and 8 a person, 9 a cat.
enum class DemoSubject { kBird, kPerson, kCat };
DemoSubject demoSubjectOf(int i);

// The phrase tables, in order; pick(table, k) takes entry k modulo the size.
struct DemoPhrases {
  std::array<std::string_view, 7> timeOfDay;
  std::array<std::string_view, 7> weather;
  std::array<std::string_view, 7> place;
  std::array<std::string_view, 5> birdSubject;
  std::array<std::string_view, 6> birdAction;
  std::array<std::string_view, 6> birdDirection;
  std::array<std::string_view, 4> personSubject;
  std::array<std::string_view, 6> personAction;
  std::array<std::string_view, 4> personDirection;
  std::array<std::string_view, 2> catSubject;
  std::array<std::string_view, 4> catAction;
  std::array<std::string_view, 3> catDirection;
  std::array<std::string_view, 10> closingRemark;
  std::array<std::string_view, 4> derivation;
  std::array<std::string_view, 3> clockTime;
};
extern const DemoPhrases kDemoPhrases;

// The names the seeding looks up: the three tags it ensures, and the symbols
// and trigrams (by the knowledge base's names) it hands to the generator.
inline constexpr std::array<std::string_view, 3> kDemoTagNames = {"鸟", "晨间", "方位"};
inline constexpr std::array<std::string_view, 7> kDemoSymbolNames = {"天", "地", "风", "水", "火", "山", "泽"};
inline constexpr std::array<std::string_view, 7> kDemoGuaNames = {"震", "坤", "巽", "坎", "离", "艮", "兑"};

struct DemoKnowledgeIds {
  std::vector<std::string> symbolIds;
  std::vector<std::string> guaIds;
};
// The ids of those names in the built-in knowledge base, in the names' order;
// a name it lacks is skipped.
DemoKnowledgeIds demoKnowledgeIds();

}  // namespace veydra::core::datasets
