/*
 * Pins the shipped data sets to exact counts, texts and times, and checks that they agree with one
 * another. A row's source id leads through findSourceLabel to a label, and the row's number, its
 * sentence and the predictions' choices must match that label's type, role and number. Some tests
 * walk whole tables, others hold single entries fixed word for word. The JSON reader and the
 * conversion to installed records are also tried with small inputs written here, including ones
 * that must be refused. A change to the shipped rows has to be carried through the counts, ids and
 * sums below together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "core/common/utf.h"
#include "core/datasets/builtin_predictions.h"
#include "core/datasets/builtin_records.h"
#include "core/datasets/source_labels.h"
#include "core/predictions/numbers.h"
#include "core/predictions/type_rules.h"
#include "core/vocabulary/source_reading.h"

namespace veydra::core::datasets {
namespace {

using vocabulary::LotteryType;
using vocabulary::NumberRole;

// TextsFollowTheSentencePatterns tries these as prefixes right after the opening words, so their
// order has no effect.
const std::vector<std::string_view> kPlaces = {"山脚", "门口", "公园", "路边",   "树上", "楼顶",
                                               "河岸", "巷口", "桥边", "院墙边", "广场", "屋檐下"};

// substr clamps its length, so a text shorter than the prefix compares unequal instead of
// throwing.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view e) {
  // The size test must come first: for a short text the unsigned subtraction would wrap and substr
  // would throw std::out_of_range.
  return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}

struct LabelCase {
  const char* id;
  const char* text;
};

TEST(SourceLabels, FollowTheTypeTableFlatBeforeSpecial) {
  ASSERT_EQ(sourceLabels().size(), 292u);
  // The sampled ids mark where blocks start: 98 labels each for 澳术 and 香术, 33 + 16 for 福术 and 47
  // for 体术 add up to 292.
  for (const LabelCase& c :
       {LabelCase{"src.001", "澳术平码 01"}, LabelCase{"src.049", "澳术平码 49"}, LabelCase{"src.050", "澳术特码 01"},
        LabelCase{"src.099", "香术平码 01"}, LabelCase{"src.197", "福术平码 01"}, LabelCase{"src.230", "福术特码 01"},
        LabelCase{"src.246", "体术平码 01"}, LabelCase{"src.292", "体术特码 12"}}) {
    EXPECT_EQ(sourceLabelText(c.id), c.text) << c.id;
  }
  // Ids match exactly: numbering runs from 001 to 292, the padding zeros are required, and upper
  // case makes a different id.
  for (const char* unknown : {"src.000", "src.293", "src.1", "", "SRC.001"})
    EXPECT_EQ(sourceLabelText(unknown), std::nullopt);
}

TEST(SourceLabels, EveryTextIsComposeSourceAndReadsBackAsOneNumber) {
  std::set<std::string> texts;
  for (std::size_t i = 0; i < sourceLabels().size(); ++i) {
    const SourceLabel& l = sourceLabels()[i];
    SCOPED_TRACE(l.id);
    char id[32];
    // An id is the table position counted from one and padded to three digits, so entry 0 must be
    // src.001.
    std::snprintf(id, sizeof id, "src.%03zu", i + 1);
    EXPECT_EQ(l.id, id);
    EXPECT_EQ(l.text, vocabulary::composeSource(l.type, l.role, l.number));
    // Closes the round trip: the composed text is parsed again and must give back the same role,
    // type and single number, with the hit at index 0.
    auto reading = vocabulary::parseSource(l.text, l.number);
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->role, l.role);
    EXPECT_EQ(reading->numbers, std::vector<int>{l.number});
    EXPECT_EQ(vocabulary::typeKeyOf(reading->type), l.type);
    EXPECT_EQ(reading->hitIndex, 0);
    texts.insert(l.text);
  }
  EXPECT_EQ(texts.size(), 292u);
}

// The number an observation's closing arithmetic gives ("1×2-1=1号"), with
// every operand a position from 1 to 9; -1 when the text holds none.
int arithmeticOf(const std::string& content, int* result) {
  // std::regex on a std::string matches byte by byte and × takes two bytes in UTF-8, so it stands
  // as its own alternative instead of inside the character class. The leading 。 ties the match to
  // the start of the closing arithmetic, which has two or three one-digit operands.
  static const std::regex tail(R"(。([1-9](?:[+\-]|×)[1-9](?:(?:[+\-]|×)[1-9])?)=(\d+)号)");
  std::smatch m;
  // *result stays untouched when nothing matches, so the caller sets it beforehand.
  if (!std::regex_search(content, m, tail)) return -1;
  *result = std::stoi(m[2]);
  std::string expr = m[1];
  // Products first, then sums and differences left to right.
  std::vector<int> terms;
  std::vector<char> ops;
  std::size_t at = 0;
  // value is the running product and goes into terms only when a + or - closes it. For 1×2-1 it
  // grows from 1 to 2, the minus stores 2, and the final 1 is stored after the loop, giving 2-1=1.
  int value = expr[at++] - '0';
  while (at < expr.size()) {
    // + and - advance by one byte; anything else the pattern lets through is ×, whose full byte
    // length has to be skipped to reach the next digit.
    char op = expr[at] == '+' || expr[at] == '-' ? expr[at++] : (at += std::string("×").size(), '*');
    int next = expr[at++] - '0';
    if (op == '*') {
      value *= next;
    } else {
      terms.push_back(value);
      ops.push_back(op);
      value = next;
    }
  }
  terms.push_back(value);
  int total = terms[0];
  // ops[i] stands between terms[i] and terms[i + 1], so there is one more term than there are
  // operators.
  for (std::size_t i = 0; i < ops.size(); ++i) total = ops[i] == '+' ? total + terms[i + 1] : total - terms[i + 1];
  return total;
}

TEST(BuiltinRecords, IdsLabelsNumbersAndTimesFollowTheirRow) {
  const auto& rows = builtinRecords().rows;
  ASSERT_EQ(rows.size(), 1189u);
  std::string previousLabel;
  // k counts from one because the ids do, and the two time functions below take the same
  // numbering.
  for (std::size_t k = 1; k <= rows.size(); ++k) {
    const BuiltinRow& row = rows[k - 1];
    char id[32];
    std::snprintf(id, sizeof id, "stress.builtin.%04zu", k);
    ASSERT_EQ(row.id, id);
    ASSERT_TRUE(row.sourceId.has_value()) << row.id;
    const SourceLabel* label = findSourceLabel(*row.sourceId);
    ASSERT_NE(label, nullptr) << row.id;
    EXPECT_EQ(row.shu, label->number) << row.id;
    // Comparing the ids as strings gives numeric order because they are padded to equal length.
    // Equal neighbours are allowed, since a label has several rows.
    EXPECT_GE(*row.sourceId, previousLabel) << row.id << ": rows are ordered by label";
    previousLabel = *row.sourceId;
  }
  EXPECT_EQ(builtinOccurredAt(1), "2026-11-10T08:30:00.000Z");
  EXPECT_EQ(builtinOccurredAt(2), "2026-11-10T09:00:00.000Z");
  // Occurrences are half an hour apart: 1188 steps make 594 hours, which is 24 days and 18 hours
  // after 10 November 08:30.
  EXPECT_EQ(builtinOccurredAt(1189), "2026-12-05T02:30:00.000Z");
  EXPECT_EQ(builtinCreatedAt(1), "2026-12-05T02:00:00.000Z");
  // Creation times are a minute apart, and 1188 minutes after 02:00 is 21:48 on the same day.
  EXPECT_EQ(builtinCreatedAt(1189), "2026-12-05T21:48:00.000Z");
}

TEST(BuiltinRecords, EveryLabelHasThreeToFiveRowsInTheStatedMix) {
  std::map<std::string, int> perLabel;
  for (const auto& row : builtinRecords().rows) ++perLabel[*row.sourceId];
  ASSERT_EQ(perLabel.size(), 292u);
  std::map<int, int> labelsBySize;
  for (const auto& [label, n] : perLabel) ++labelsBySize[n];
  // The mix fits both totals: 86 + 99 + 107 = 292 labels, and 3 × 86 + 4 × 99 + 5 × 107 = 1189
  // rows.
  EXPECT_EQ(labelsBySize, (std::map<int, int>{{3, 86}, {4, 99}, {5, 107}}));
}

struct GroupCase {
  const char* group;
  int rows;
  const char* firstId;
};

TEST(BuiltinRecords, RowsPerLabelGroup) {
  std::map<std::string, int> perGroup;
  std::map<std::string, std::string> firstOf;
  for (const auto& row : builtinRecords().rows) {
    // The group is the label text without its number. Its length is measured in bytes on one
    // sample, which works because the group names are all four characters of equal UTF-8 width.
    std::string group = sourceLabelText(*row.sourceId)->substr(0, std::string("澳术平码").size());
    // operator[] creates a new group at 0, so the old value is 0 just for the group's first row.
    if (perGroup[group]++ == 0) firstOf[group] = row.id;
  }
  // Each first id follows from the rows before it: 198 rows put the second group at 0199, and its
  // 199 rows put the third at 0398.
  const GroupCase cases[] = {{"澳术平码", 198, "stress.builtin.0001"}, {"澳术特码", 199, "stress.builtin.0199"},
                             {"香术平码", 198, "stress.builtin.0398"}, {"香术特码", 200, "stress.builtin.0596"},
                             {"福术平码", 136, "stress.builtin.0796"}, {"福术特码", 66, "stress.builtin.0932"},
                             {"体术平码", 142, "stress.builtin.0998"}, {"体术特码", 50, "stress.builtin.1140"}};
  for (const GroupCase& c : cases) {
    EXPECT_EQ(perGroup[c.group], c.rows) << c.group;
    EXPECT_EQ(firstOf[c.group], c.firstId) << c.group;
  }
  // Catches rows in a ninth group, which the loop over the cases would not look at.
  EXPECT_EQ(perGroup.size(), std::size(cases));
}

struct TellingRow {
  const char* id;
  const char* label;
  int shu;
  const char* content;
};

TEST(BuiltinRecords, TellingRowsWordForWord) {
  const TellingRow cases[] = {
      {"stress.builtin.0001", "澳术平码 01", 1, "走到山脚，第1位与第2位两处共2只喜鹊，随后飞走1只。1×2-1=1号。"},
      {"stress.builtin.0002", "澳术平码 01", 1, "走到门口，第8位原有8只鸽子，飞走7只。8-7=1号。"},
      {"stress.builtin.0005", "澳术平码 02", 2, "走到树上，第2位起，每1位一组，前后共2组。2×1=2号。"},
      {"stress.builtin.0021", "澳术平码 06", 6, "走到山脚，前面1位、第1位各停一只猫，第4位又落下一只。1+1+4=6号。"},
      {"stress.builtin.0033", "澳术平码 09", 9, "走到树上，从跟前6位飞来，第3位蹲着一只狗。6+3=9号。"},
      {"stress.builtin.1185", "体术特码 12", 12,
       "第一次看到，巷口第1位停着一只鸟，第9位又落下一只，旁边3位再飞一只。1×9+3=12号特码。"},
      {"stress.builtin.1189", "体术特码 12", 12,
       "第一次看到，公园前面4位、第1位各停一只燕子，第7位又落下一只。4+1+7=12号特码。"},
  };
  const auto& rows = builtinRecords().rows;
  for (const TellingRow& c : cases) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const BuiltinRow& r) { return r.id == c.id; });
    ASSERT_NE(it, rows.end()) << c.id;
    EXPECT_EQ(sourceLabelText(*it->sourceId), c.label) << c.id;
    EXPECT_EQ(it->shu, c.shu) << c.id;
    EXPECT_EQ(it->content, c.content) << c.id;
  }
}

TEST(BuiltinRecords, TextsFollowTheSentencePatterns) {
  int special = 0;
  std::set<std::string> seen;
  for (const auto& row : builtinRecords().rows) {
    SCOPED_TRACE(row.id + " " + row.content);
    const SourceLabel* label = findSourceLabel(*row.sourceId);
    // Counted in code points, since size() would give three for each Chinese character.
    std::size_t length = codePointCount(row.content);
    EXPECT_GE(length, 26u);
    EXPECT_LE(length, 49u);
    std::string_view rest = row.content;
    if (label->role == NumberRole::kSpecial) {
      ++special;
      EXPECT_TRUE(startsWith(rest, "第一次看到，"));
      EXPECT_TRUE(endsWith(rest, "号特码。"));
      // A failed EXPECT does not end the test, so min keeps remove_prefix within a text shorter
      // than the opening.
      rest.remove_prefix(std::min(rest.size(), std::string_view("第一次看到，").size()));
    } else {
      EXPECT_TRUE(startsWith(rest, "走到"));
      EXPECT_TRUE(endsWith(rest, "号。"));
      EXPECT_FALSE(endsWith(rest, "号特码。"));
      rest.remove_prefix(std::min(rest.size(), std::string_view("走到").size()));
    }
    EXPECT_TRUE(std::any_of(kPlaces.begin(), kPlaces.end(), [&](std::string_view p) { return startsWith(rest, p); }));
    int written = -1;
    // The value worked out from the operands and the number printed after the equals sign are
    // checked separately; a sentence with a misprinted result passes this line and fails the next.
    EXPECT_EQ(arithmeticOf(row.content, &written), row.shu);
    EXPECT_EQ(written, row.shu);
    EXPECT_TRUE(seen.insert(row.content).second) << "a text twice";
  }
  // The special groups counted in RowsPerLabelGroup give the same sum: 199 + 200 + 66 + 50 = 515.
  EXPECT_EQ(special, 515);
}

TEST(BuiltinRecords, InstalledRowsCarryTheirLabelText) {
  Json rows = installedBuiltinRows();
  ASSERT_EQ(rows.size(), 1189u);
  // Comparing the serialized text fixes the order of the members and the explicit nulls as well as
  // the values.
  EXPECT_EQ(toCompactJson(rows[0]),
            R"({"id":"stress.builtin.0001","content":"走到山脚，第1位与第2位两处共2只喜鹊，随后飞走1只。1×2-1=1号。",)"
            R"("source":"澳术平码 01","source_id":"src.001","shu":1,"occurred_at":"2026-11-10T08:30:00.000Z",)"
            R"("occurred_precision":"day","derivation":null,"tag_ids":[],"symbol_ids":[],"gua_ids":[],)"
            R"("created_at":"2026-12-05T02:00:00.000Z","updated_at":"2026-12-05T02:00:00.000Z","deleted_at":null})");
  EXPECT_EQ(rows[1188]["source"], "体术特码 12");
  EXPECT_EQ(rows[1188]["occurred_at"], "2026-12-05T02:30:00.000Z");
  for (const Json& row : rows) {
    EXPECT_EQ(row["source"], sourceLabelText(row["source_id"].get<std::string>()).value());
    EXPECT_FALSE(row["deleted_at"].is_string());
  }
}

TEST(BuiltinRecords, ARowWithoutAKnownLabelIsInstalledWithoutSource) {
  // An id that no label has is kept in source_id, while source stays empty.
  BuiltinRow unknown{"stress.builtin.0001", "src.999", 5, "走到门口"};
  records::Record r = installedBuiltinRecord(unknown, 1);
  EXPECT_EQ(r.source, std::nullopt);
  EXPECT_EQ(records::recordToJson(r)["source_id"], "src.999");
  // With no id at all, source is written as null and the source_id key is left out.
  BuiltinRow bare{"stress.builtin.0002", std::nullopt, 5, "走到门口"};
  Json written = records::recordToJson(installedBuiltinRecord(bare, 2));
  EXPECT_TRUE(written["source"].is_null());
  EXPECT_FALSE(written.contains("source_id"));
  EXPECT_EQ(written["occurred_at"], "2026-11-10T09:00:00.000Z");
}

struct BadAsset {
  const char* text;
  const char* error;
};

TEST(BuiltinRecords, AnAssetOfAnotherShapeDoesNotRead) {
  // The cases go from the outside in: syntax, format name, tag, the type of rows, then the members
  // of one row. Messages count rows from one.
  const BadAsset cases[] = {
      {"{", "not JSON"},
      {R"({"format":"kq-almanac-store","tag":"t","rows":[]})", "not a built-in records document"},
      {R"({"format":"veydra-builtin-records","rows":[]})", "not a built-in records document"},
      {R"({"format":"veydra-builtin-records","tag":"t","rows":{}})", "not a built-in records document"},
      {R"({"format":"veydra-builtin-records","tag":"t","rows":[7]})", "row 1 is not an object"},
      {R"({"format":"veydra-builtin-records","tag":"t","rows":[{"id":"a","shu":1}]})",
       "row 1 needs a text id and content"},
      {R"({"format":"veydra-builtin-records","tag":"t","rows":[{"id":"a","content":"c","shu":1.5}]})",
       "row 1 needs an integer shu"},
      {R"({"format":"veydra-builtin-records","tag":"t","rows":[{"id":"a","content":"c","shu":1,"source_id":3}]})",
       "row 1 has a source_id that is not a text"},
  };
  for (const BadAsset& c : cases) {
    std::string error;
    EXPECT_EQ(readBuiltinRecordSet(c.text, &error), std::nullopt) << c.text;
    // Only the beginning is compared, so a message may go on with details.
    EXPECT_TRUE(startsWith(error, c.error)) << c.text << " → " << error;
  }
  // A null source_id reads as no label, unlike the number 3 above, and the error argument may be
  // omitted.
  auto good = readBuiltinRecordSet(
      R"({"format":"veydra-builtin-records","tag":"t","rows":[{"id":"a","content":"c","shu":1,"source_id":null}]})");
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->rows.at(0).sourceId, std::nullopt);
}

TEST(DatasetTags, HaveTheirShapes) {
  EXPECT_EQ(builtinRecords().tag, "1189-2026-12-06T100000000Z");
  EXPECT_TRUE(std::regex_match(builtinRecords().tag, std::regex(R"(\d+-\d{4}-\d{2}-\d{2}T\d{9}Z)")));
  EXPECT_TRUE(std::regex_match(std::string(kBuiltinPredictionsTag), std::regex(R"(\d+-[0-9a-f]{8})")));
  // The lengths 4 and 1 are the digit counts of 1189 and 4; a total with another number of digits
  // needs another length here.
  EXPECT_EQ(std::to_string(builtinRecords().rows.size()), builtinRecords().tag.substr(0, 4));
  EXPECT_EQ(std::to_string(builtinPredictions().size()), std::string(kBuiltinPredictionsTag.substr(0, 1)));
}

TEST(BuiltinPredictions, EveryChoicePointsAtARecordOfItsTypeRoleAndNumber) {
  const auto& rows = builtinRecords().rows;
  std::map<std::string, const BuiltinRow*> byId;
  for (const auto& r : rows) byId[r.id] = &r;
  ASSERT_EQ(builtinPredictions().size(), 4u);
  std::size_t choices = 0;
  for (const auto& item : builtinPredictions()) {
    const auto& p = item.prediction;
    SCOPED_TRACE(p.id);
    std::vector<double> flat(p.flat.begin(), p.flat.end()), special(p.special.begin(), p.special.end());
    ASSERT_NE(predictions::findTypeRule(p.type), nullptr);
    EXPECT_EQ(predictions::checkPredictionNumbers(*predictions::findTypeRule(p.type), flat, special), std::nullopt);
    ASSERT_TRUE(item.choices.has_value());
    for (const auto& [slot, recordId] : *item.choices) {
      SCOPED_TRACE(slot);
      bool isSpecial = startsWith(slot, "special-");
      // A slot name ends in a hyphen and a zero-based position, so special-1 is the second special
      // number.
      std::size_t position = std::stoul(slot.substr(slot.find('-') + 1));
      const auto& numbers = isSpecial ? p.special : p.flat;
      // Must stop the test, because position indexes numbers below.
      ASSERT_LT(position, numbers.size());
      ASSERT_TRUE(byId.count(recordId)) << recordId;
      const SourceLabel* label = findSourceLabel(*byId[recordId]->sourceId);
      EXPECT_EQ(vocabulary::lotteryTypeInfo(label->type).key, p.type);
      EXPECT_EQ(label->role, isSpecial ? NumberRole::kSpecial : NumberRole::kFlat);
      EXPECT_EQ(label->number, numbers[position]);
      ++choices;
    }
  }
  EXPECT_EQ(choices, 2u + 3u + 5u + 7u);
  EXPECT_EQ(sourceLabelText(*byId["stress.builtin.1183"]->sourceId), "体术特码 11");
}

TEST(BuiltinPredictions, KeepTheirNumbersAsEntered) {
  const auto& items = builtinPredictions();
  EXPECT_EQ(
      items[0].prediction,
      (predictions::Prediction{"pred.mxcvjr4m3", "dlt", {9, 10, 12, 14, 18}, {11, 12}, "2026-12-07T06:13:31.030Z"}));
  // The list is deliberately unsorted: choices address numbers by position, so sorting them would
  // move a choice to another number.
  EXPECT_EQ(items[1].prediction.flat, (std::vector<int>{1, 20, 21, 23, 22, 2}));
  EXPECT_EQ(items[2].prediction.id, "pred.mxcvhy2m1");
  EXPECT_EQ(items[3].prediction.created_at, "2026-12-06T13:06:06.811Z");
}

}  // namespace
}  // namespace veydra::core::datasets
