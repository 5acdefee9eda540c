// Import and export beyond the shared table: the limits on size (rows,
// predictions, nesting), texts the reader refuses, and the round trip of
// export → import → export.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/common/utf.h"
#include "core/exchange/exchange_json.h"
#include "core/knowledge/knowledge_base.h"
#include "core/records/tag_names.h"

namespace veydra::core::exchange {
namespace {

// Repeats `row` n times as raw text without checking it, so a caller can pass a broken row such as
// 5. The comma goes before every row but the first, and n = 0 gives an empty array.
std::string documentWithRows(std::size_t n, const std::string& row) {
  std::string text = R"({"format":"kq-almanac-kb","version":1,"records":[)";
  for (std::size_t i = 0; i < n; ++i) text += (i ? "," : "") + row;
  return text + "]}";
}

TEST(ImportLimits, TwentyThousandRowsPassAndOneMoreIsRefusedBeforeAnyRowIsRead) {
  ImportPlan atLimit = parseImportText(documentWithRows(20000, R"({"content":"a","shu":1})"), {});
  EXPECT_TRUE(atLimit.ok);
  EXPECT_EQ(atLimit.valid.size(), 20000u);
  EXPECT_EQ(atLimit.summary, "共 20000 条，全部可用。");

  // Every row is broken: had one been read, there would be more than one error.
  ImportPlan over = parseImportText(documentWithRows(20001, "5"), {});
  ASSERT_EQ(over.errors.size(), 1u);
  EXPECT_EQ(over.errors[0].code, "records_too_many");
  EXPECT_EQ(over.errors[0].message, "记录太多（20001 条），单次最多导入 20000 条。请分批导入。");
  EXPECT_EQ(over.errors[0].value, Json(20001));
  // The refusal concerns the whole document, so the total stays 0 and the 20001 appears only in
  // the error's message and value.
  EXPECT_EQ(over.total, 0u);
  EXPECT_TRUE(over.valid.empty());
}

TEST(ImportLimits, OnlyTheFirstTwoThousandPredictionsAreExaminedAndTheCountComesLast) {
  std::string predictions;
  for (int i = 0; i < 2001; ++i) {
    // Entry 1999 is broken; entry 2001 would be too, but is never looked at.
    std::string type = i == 1998 || i == 2000 ? "x" : "hk";
    // The first operand is made a std::string because two character pointers cannot be added. Ids
    // count from p0 while the messages count from 1, so i = 1998 is entry 1999.
    predictions += std::string(i ? "," : "") + R"({"id":"p)" + std::to_string(i) + R"(","type":")" + type +
                   R"(","flat":[1,2,3,4,5,6],"special":[7],"created_at":"2026-01-01T00:00:00.000Z"})";
  }
  ImportPlan plan = parseImportText(
      R"({"format":"kq-almanac-kb","version":1,"records":[],"predictions":[)" + predictions + "]}", {});
  EXPECT_TRUE(plan.ok);
  // Of 2001 entries the first 2000 are examined and one of them is broken, which leaves 1999. Both
  // problems are warnings, so the plan stays usable; a third warning would mean that the last
  // entry had been read.
  EXPECT_EQ(plan.predictions.size(), 1999u);
  ASSERT_EQ(plan.warnings.size(), 2u);
  EXPECT_EQ(plan.warnings[0].message, "第 1999 组推算缺少有效 id 或类型，已跳过。");
  EXPECT_EQ(plan.warnings[1].code, "predictions_too_many");
  EXPECT_EQ(plan.warnings[1].message, "推算组太多（2001 组），只读取前 2000 组。");
  EXPECT_EQ(plan.warnings[1].value, Json(2001));
  EXPECT_EQ(plan.summary, "共 0 条，推算 1999 组，全部可用（2 处提示）。");
}

// The note doubles as the test's name once its punctuation is replaced, so notes must still differ
// after that.
struct RefusedText {
  std::string note;
  std::string text;
};

class RefusedTexts : public ::testing::TestWithParam<RefusedText> {};

// The deeply nested cases are well-formed, yet they are refused with the same code as broken
// syntax. The reader's own reason must follow the prefix, but its wording is left open.
TEST_P(RefusedTexts, AreNotJsonAndNeverCrash) {
  ImportPlan plan = parseImportText(GetParam().text, {});
  ASSERT_EQ(plan.errors.size(), 1u);
  EXPECT_EQ(plan.errors[0].code, "json_syntax");
  EXPECT_TRUE(plan.errors[0].message.starts_with("文件不是有效的 JSON：")) << plan.errors[0].message;
  EXPECT_GT(plan.errors[0].message.size(), std::string("文件不是有效的 JSON：").size());
  EXPECT_EQ(plan.summary, "文件不是有效的 JSON，无法读取。");
  EXPECT_FALSE(plan.ok);
  EXPECT_EQ(plan.total, 0u);
}

// Balanced brackets, so only the depth can be the ground for refusing the text.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The NUL is appended as a character, since a string built from a literal would end before it. The
// invalid byte needs an ordinary literal because a raw one would keep the escape as text; 0xFF
// occurs nowhere in valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Import, RefusedTexts,
    ::testing::Values(
        RefusedText{"cut short", R"({"format":"kq-almanac-kb","version":1,"records":[)"}, RefusedText{"empty", ""},
        RefusedText{"a NUL after the value",
                    std::string(R"({"format":"kq-almanac-kb","version":1,"records":[]})") + '\0'},
        RefusedText{"invalid UTF-8 in a text",
                    "{\"format\":\"kq-almanac-kb\",\"version\":1,\"records\":[{\"content\":\"\xff\",\"shu\":1}]}"},
        RefusedText{"an array nested 100000 deep", nested(100000)},
        RefusedText{"a member nested 100000 deep",
                    R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1,"tags":)" +
                        nested(100000) + "}]}"},
        RefusedText{"a second value", R"({"format":"kq-almanac-kb","version":1,"records":[]} {})"}),
    [](const auto& info) {
      std::string name;
      // Test names may hold only letters, digits and underscores, so "cut short" becomes
      // cut_short. The cast is needed because isalnum is undefined for negative char values.
      for (char c : info.param.note) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// JSON.parse reads these, so validation answers for the values they hold.
TEST(ImportReading, NumbersBeyondDoubleRangeAreInfinitiesAndLoneSurrogatesAreText) {
  // 1e400 is beyond the largest double and is read as infinity. The answer is therefore a wrong
  // version and not a syntax error.
  ImportPlan version = parseImportText(R"({"format":"kq-almanac-kb","version":1e400,"records":[]})", {});
  ASSERT_EQ(version.errors.size(), 1u);
  EXPECT_EQ(version.errors[0].code, "format_version_bad");

  ImportPlan rows = parseImportText(
      R"({"format":"kq-almanac-kb","version":1,"records":[{"content":"a","shu":1e400},{"content":"\ud83d鸟","shu":-1e400},
          {"content":"\udc00","shu":1,"tags":["\ud800"]}]})",
      {});
  // Both errors come from the infinite numbers of the first two rows. The lone surrogates cause
  // none, so the third row is accepted.
  ASSERT_EQ(rows.errors.size(), 2u);
  EXPECT_EQ(rows.errors[0].code, "shu_invalid");
  EXPECT_EQ(rows.errors[1].code, "shu_invalid");
  ASSERT_EQ(rows.valid.size(), 1u);
  EXPECT_EQ(codePointCount(rows.valid[0].content), 1u);
  // Written out, a lone surrogate becomes U+FFFD as the interface's well-formed texts have it.
  EXPECT_EQ(toCompactJson(importRowToJson(rows.valid[0])["tags"]), "[\"\xEF\xBF\xBD\"]");
}

// Every stored row gets the same fixed creation time, which lets the round trip tell imported rows
// from the originals.
records::Record storedRecord(std::string id, std::string content, int shu) {
  records::Record r;
  r.id = std::move(id);
  r.content = std::move(content);
  r.shu = shu;
  r.createdAt = r.updatedAt = "2026-01-01T00:00:00.000Z";
  return r;
}

TEST(ExportDocument, SourceIdsHaveThreeDigitsAndGrowLongerPastNineHundredNinetyNine) {
  std::vector<records::Record> records;
  for (int i = 1; i <= 1001; ++i) {
    records.push_back(storedRecord("rec." + std::to_string(i), "c", 1));
    records.back().source = "原文 " + std::to_string(i);
  }
  // These records have no tags, symbols or trigrams, so the three lookups only need the right
  // types.
  ExportNames names{[](std::string_view id) { return std::string(id); },
                    [](std::string_view) { return std::optional<std::string>(); },
                    [](std::string_view) { return std::optional<std::string>(); }};
  ExportDocument doc = buildExportDocument(records, "2026-12-01T08:00:00.000Z", "v1.1.0", names, {});
  ASSERT_EQ(doc.sources.size(), 1001u);
  // Every record has a source of its own, so entry k has number k + 1: index 98 is src.099 and
  // index 999 is src.1000. Three digits are a minimum width and not a limit.
  EXPECT_EQ(doc.sources[0].first, "src.001");
  EXPECT_EQ(doc.sources[98].first, "src.099");
  EXPECT_EQ(doc.sources[999].first, "src.1000");
  EXPECT_EQ(doc.records[1000].sourceId, "src.1001");
}

// What the interface does on apply, with the rules of the core: tags by name,
// names to ids, the write plan, and the writes on a store held in memory.
struct MemoryStore {
  std::vector<records::Record> records;
  Json tags = Json::array();
  // One counter serves tag and record ids and is not reset between calls, so a later import cannot
  // reuse an id generated by an earlier one.
  int nextId = 0;

  // Carries out an import in the order its steps depend on: tags are created first, because the
  // rows refer to them by name and need their ids, then the rows are resolved, the writes planned,
  // and the store changed last. Returns the plan so that a test can inspect what was written.
  MergePlan apply(const ImportPlan& plan, ImportMode mode, const std::string& now) {
    const std::vector<std::string> names = importTagNames(plan.valid);
    std::vector<std::string> newTagIds;
    // Draws an id for every name before it is known which tags exist, so the counter can advance
    // further than the tag list grows.
    for (std::size_t i = 0; i < names.size(); ++i) newTagIds.push_back("tag.n" + std::to_string(nextId++));
    records::TagPlan tagPlan = records::planTagsByName(records::tagsFromJson(tags), names, now, newTagIds);
    for (const auto& t : tagPlan.created) tags.push_back(records::tagToJson(t));
    std::map<std::string, std::string, std::less<>> tagIds(tagPlan.ids.begin(), tagPlan.ids.end());
    auto incoming = resolveImportRows(plan.valid, tagIds, knowledge::knowledgeLookups());
    MergePlan writes = planImportWrites(records, incoming, mode, now,
                                        [this] { return "rec.g" + std::to_string(nextId++); });
    // Clearing has to wait until the writes are planned, because the planner reads the old rows
    // and its summary for a replacement counts them.
    if (mode == ImportMode::kReplace) records.clear();
    for (const auto* list : {&writes.insert, &writes.update})
      for (const records::Record& r : *list) {
        // Inserted and updated rows go through the same step: a row whose id is present is
        // overwritten in place, any other is appended. Positions are kept, which matters because
        // the round trip compares exported documents as a whole.
        auto at = std::find_if(records.begin(), records.end(), [&](const records::Record& x) { return x.id == r.id; });
        if (at == records.end()) records.push_back(r);
        else *at = r;
      }
    return writes;
  }

  Json exported(const std::string& at) const {
    ExportNames names;
    names.tagName = [this](std::string_view id) {
      for (const auto& t : tags)
        if (t["id"] == id) return t["name"].get<std::string>();
      // An id without a tag is exported as its own name. On import that name is unknown, so a new
      // tag called "tag.gone" is made from it.
      return std::string(id);
    };
    names.symbolName = [](std::string_view id) { return knowledge::knowledgeLookups().symbolName(id); };
    names.guaName = [](std::string_view id) { return knowledge::knowledgeLookups().guaName(id); };
    return exportDocumentToJson(buildExportDocument(records, at, "v1.1.0", names, {}));
  }
};

MemoryStore journal() {
  MemoryStore store;
  store.tags = Json::parse(R"([{"id":"tag.1","name":"鸟","color":null,"created_at":"2026-01-01T00:00:00.000Z"},
                               {"id":"tag.2","name":"门口","color":null,"created_at":"2026-01-01T00:00:00.000Z"}])");
  // The four rows cover the cases an export has to carry: two rows sharing one source, tags with
  // symbols and trigrams, an occurrence to the minute, a deleted row whose tag no longer exists,
  // and a row with neither date nor source. Their numbers include both ends of the range, 0 and
  // 100.
  records::Record a = storedRecord("rec.a", "门口两只喜鹊", 12);
  a.source = "澳术平码 12";
  a.tagIds = {"tag.1", "tag.2"};
  a.symbolIds = {"sym.001", "sym.028"};
  a.guaIds = {"ba.qian", "hx.0003"};
  a.occurredAt = "2026-10-24T12:00:00.000Z";
  a.derivation = "数了两遍";
  records::Record b = storedRecord("rec.b", "楼顶一只鸟", 1);
  b.source = "澳术平码 12";
  b.occurredAt = "2026-10-24T00:30:00.000Z";
  b.occurredPrecision = "minute";
  records::Record c = storedRecord("rec.c", "删掉的一条", 100);
  c.deletedAt = "2026-11-01T00:00:00.000Z";
  c.tagIds = {"tag.gone"};
  records::Record d = storedRecord("rec.d", "没有日期", 0);
  return {std::vector<records::Record>{a, b, c, d}, store.tags, 0};
}

TEST(ExportImportRoundTrip, ReplaceIntoAnEmptyStoreGivesTheSameDocumentAgain) {
  ::setenv("TZ", "Asia/Shanghai", 1);
  ::tzset();
  MemoryStore source = journal();
  Json first = source.exported("2026-12-01T08:00:00.000Z");

  MemoryStore target;
  ImportPlan plan = parseImportText(first.dump(2), {});
  ASSERT_TRUE(plan.ok) << plan.summary;
  MergePlan writes = target.apply(plan, ImportMode::kReplace, "2026-12-02T09:00:00.000Z");
  // The count of 4 includes the deleted row, so deleted rows are exported and imported too.
  EXPECT_EQ(writes.summary, "清空原有 0 条，导入 4 条。");
  Json second = target.exported("2026-12-03T10:00:00.000Z");
  EXPECT_EQ(second["exported_at"], "2026-12-03T10:00:00.000Z");
  // The export time is the one member meant to differ; levelling it lets the documents be compared
  // whole.
  second["exported_at"] = first["exported_at"];
  EXPECT_EQ(second, first) << second.dump(1);
  // A deleted tag's id came back as the name of a new tag.
  EXPECT_EQ(target.tags.size(), 3u);
  // Imported rows take the time of the import as their creation time. The documents are equal all
  // the same, so the comparison above cannot show this.
  for (const records::Record& r : target.records) EXPECT_EQ(r.createdAt, "2026-12-02T09:00:00.000Z");

  // Merging one's own export writes nothing.
  MergePlan again = target.apply(parseImportText(second.dump(), {}), ImportMode::kMerge, "2026-12-04T00:00:00.000Z");
  // This merge runs with a later time than the first import, so refreshing unchanged rows would
  // show up as updates.
  EXPECT_TRUE(again.insert.empty());
  EXPECT_TRUE(again.update.empty());
  EXPECT_EQ(again.summary, "新增 0 条 · 更新 0 条 · 未变 4 条 · 保留原有 4 条（导入后共 4 条）。");
  ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace veydra::core::exchange
