// The on-demand reading of a store file against the tree reading it stands
// for: the same judgement of every text, the same Record for every row.
#include "storage/store_records.h"

#include <gtest/gtest.h>

#include <string>

#include "core/common/json_text.h"
#include "core/records/store_document.h"

namespace veydra::storage {
namespace {

using core::Json;
using core::records::FileState;

// Passed to both readers, so messages that quote the label can still be compared for equality.
constexpr std::string_view kLabel = "桌面数据文件";

// What the tree reading makes of `text`: readStoreFile's judgement, and with a
// good one every row through recordFromJson, written back as JSON.
struct Expected {
  core::records::FileReading reading;
  // Stays an empty array unless the reading is good, which matches readStoreRecords clearing its
  // records when the envelope is judged bad.
  Json rows = Json::array();
};

// The text is parsed twice: readStoreFile gives the judgement, then readJsonText gives the tree
// whose rows are converted. A text that is not good returns early with no rows, so the comparison
// also demands that the on-demand reading hands out none.
Expected treeReading(const std::string& text) {
  Expected out;
  out.reading = core::records::readStoreFile(text, kLabel);
  if (out.reading.state != FileState::kGood) return out;
  // Dereferenced without a check of its own; the return above for anything but kGood must stay
  // ahead of it.
  const Json document = *core::readJsonText(text, nullptr, 0);
  for (const Json& row : document["records"])
    out.rows.push_back(core::records::recordToJson(core::records::recordFromJson(row)));
  return out;
}

// The row as kListed builds it: the fields it leaves out take their empty values.
Json listedOnly(Json row) {
  // The first letter picks the empty value: derivation is optional and becomes null, updated_at is
  // a plain string and becomes "".
  for (const char* key : {"derivation", "updated_at"}) row[key] = key[0] == 'd' ? Json(nullptr) : Json("");
  for (const char* key : {"tag_ids", "symbol_ids", "gua_ids"}) row[key] = Json::array();
  Json out = Json::object();
  // Copying just the record keys drops the unknown ones: a row with "z":true loses z, as kListed
  // passes over such a value instead of adding it to extra.
  for (const char* key : core::records::kRecordKeys) out[key] = row[key];
  return out;
}

// One tree reading serves as the expectation for both field selections. State and message must be
// equal in each, because leaving fields out must not change how a text is judged: a bad literal
// inside tag_ids has to be found even when the tags are not kept.
void expectSameAsTree(const std::string& text, const std::string& note) {
  Expected expected = treeReading(text);
  for (RowFields fields : {RowFields::kAll, RowFields::kListed}) {
    const bool all = fields == RowFields::kAll;
    StoreRecords read = readStoreRecords(text, kLabel, fields);
    EXPECT_EQ(read.reading.state, expected.reading.state) << note << (all ? "" : " (listed)");
    EXPECT_EQ(read.reading.message, expected.reading.message) << note << (all ? "" : " (listed)");
    // Both sides go through recordToJson and are compared as whole arrays, so a missing,
    // additional or reordered row fails as well as a differing field.
    Json rows = Json::array(), want = Json::array();
    for (const auto& r : read.records) rows.push_back(core::records::recordToJson(r));
    for (const Json& row : expected.rows) want.push_back(all ? row : listedOnly(row));
    EXPECT_EQ(rows, want) << note << (all ? "" : " (listed)");
  }
}

// The argument is pasted between the brackets unchecked, so a case can plant broken JSON at an
// exact spot. An empty argument gives a valid store without rows.
std::string storeWith(const std::string& records) {
  return R"({"format":"kq-almanac-store","version":1,"records":[)" + records +
         R"(],"tags":[],"updated_at":"2026-01-01T00:00:00.000Z"})";
}

struct RowCase {
  // Shown when a comparison fails. The generated test name uses the case index instead, since
  // gtest does not accept spaces or punctuation in names.
  std::string note;
  // Comma-separated row texts without the surrounding brackets, which storeWith adds.
  std::string rows;
};

class StoreRecordsRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(StoreRecordsRows, ReadAsTheTreeReadsThem) { expectSameAsTree(storeWith(GetParam().rows), GetParam().note); }

// Some rows stay in the on-demand pass, others force the tree: the repeated "content" is caught by
// SeenKeys, which throws ReadThroughTree. The row with unknown keys checks their anchors:
// source_id comes before any known key and is stored after "", x is stored after "id" and z after
// "content".
INSTANTIATE_TEST_SUITE_P(
    Table, StoreRecordsRows,
    ::testing::Values(
        RowCase{"a whole row",
                R"({"id":"rec.1","content":"两只鸟","source":"澳门 01.02.03.04.05.06.07","shu":5,)"
                R"("occurred_at":"2026-12-01T12:00:00.000Z","occurred_precision":"day","derivation":"三加二",)"
                R"("tag_ids":["tag.1"],"symbol_ids":[],"gua_ids":["ba.qian"],"created_at":"c","updated_at":"u",)"
                R"("deleted_at":null})"},
        RowCase{"fields missing or of the wrong type take their empty values",
                R"({"id":7,"content":null,"source":3,"occurred_at":false,"occurred_precision":"hour",)"
                R"("tag_ids":"x","symbol_ids":[1,"s",null],"gua_ids":{},"deleted_at":5})"},
        RowCase{"rows that are not objects", R"(1,"text",null,[],true)"},
        RowCase{"numbers as written: integers, fractions, exponents, signs, huge integers",
                R"({"id":"a","shu":12},{"id":"b","shu":12.5},{"id":"c","shu":1e2},{"id":"d","shu":-0},)"
                R"({"id":"e","shu":123456789012345678901234567890},{"id":"f","shu":5.000})"},
        RowCase{"a number that is not a number",
                R"({"id":"a","shu":"05"},{"id":"b","shu":[5]},{"id":"c","shu":{"n":5}})"},
        RowCase{
            "unknown keys keep their place after the known key before them",
            R"({"source_id":"src.001","id":"stress.builtin.0001","x":{"deep":[1,{"y":null}]},"content":"c","z":true})"},
        RowCase{"escapes in keys and texts",
                R"({"i\u0064":"rec.\u00e9","content":"line\nnext \"quoted\" \ud83d\udc26 \/","k\u00e9y":"v"})"},
        RowCase{"a repeated key: the later value in the earlier place",
                R"({"id":"rec.1","content":"first","x":1,"content":"second","y":2})"},
        RowCase{"a lone surrogate escape", R"({"id":"rec.1","content":"a\ud800b"})"},
        RowCase{"a number beyond double range", R"({"id":"rec.1","shu":1e400})"},
        RowCase{"a tombstone", R"({"id":"rec.1","content":"c","shu":1,"deleted_at":"2026-12-01T12:00:00.000Z"})"},
        RowCase{"no rows", R"()"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct TextCase {
  std::string note;
  // A complete file text, not just rows, so the envelope and whatever follows the document can be
  // varied too.
  std::string text;
};

class StoreRecordsTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(StoreRecordsTexts, AreJudgedAsReadStoreFileJudgesThem) { expectSameAsTree(GetParam().text, GetParam().note); }

// The envelope is judged only after all members are read, so with "records" first the rows are
// already built when "format" arrives. In the 600-deep row, x starts at depth 3 and the n-th
// bracket sits at depth n + 2; the 63rd reaches 65, exceeds kMaxDepth of 64 and hands the text to
// the tree reader.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreRecordsTexts,
    ::testing::Values(
        TextCase{"empty", ""}, TextCase{"not JSON", "{"}, TextCase{"JSON after a byte order mark", "\xEF\xBB\xBF{}"},
        TextCase{"trailing text", storeWith("") + " x"}, TextCase{"a list", "[]"}, TextCase{"a text", R"("x")"},
        TextCase{"another format", R"({"format":"other","version":1,"records":[],"tags":[]})"},
        TextCase{"a newer version", R"({"format":"kq-almanac-store","version":2,"records":[],"tags":[]})"},
        TextCase{"a version as text", R"({"format":"kq-almanac-store","version":"1","records":[],"tags":[]})"},
        TextCase{"records not a list", R"({"format":"kq-almanac-store","version":1,"records":{},"tags":[]})"},
        TextCase{"tags missing", R"({"format":"kq-almanac-store","version":1,"records":[{"id":"a"}]})"},
        TextCase{"members in another order",
                 R"({"records":[{"id":"a"}],"tags":[],"version":1.0,"format":"kq-almanac-store"})"},
        TextCase{
            "a repeated records member",
            R"({"format":"kq-almanac-store","version":1,"records":[{"id":"a"}],"tags":[],"records":[{"id":"b"}]})"},
        TextCase{"nested 600 deep",
                 storeWith(R"({"id":"a","x":)" + std::string(600, '[') + std::string(600, ']') + "}")},
        TextCase{"nested 600 deep and broken after", std::string(600, '[') + std::string(600, ']') + "]"},
        TextCase{"invalid UTF-8 in a text", storeWith("{\"id\":\"a\",\"content\":\"\xC3\x28\"}")},
        // Not JSON in places a listing reads through without keeping them.
        TextCase{"a bad literal in a left-out list", storeWith(R"({"id":"a","tag_ids":[tru]})")},
        TextCase{"a cut literal", storeWith(R"({"id":"a","deleted_at":nul})")},
        TextCase{"a bad escape in an unknown member", storeWith(R"({"id":"a","x":"\q"})")},
        TextCase{"a bad escape in a key", storeWith(R"({"id":"a","\q":1})")},
        TextCase{"a control character in a text", storeWith("{\"id\":\"a\x01\"}")},
        TextCase{"a missing comma between members", storeWith(R"({"id":"a" "content":"b"})")},
        TextCase{"a comma before the end of a row", storeWith(R"({"id":"a",})")},
        TextCase{"a bracket that closes the wrong list", storeWith(R"({"id":"a","gua_ids":[1}})")},
        TextCase{"a number with a leading zero in the envelope",
                 R"({"format":"kq-almanac-store","version":1,"records":[],"tags":[],"updated_at":01})"},
        TextCase{"a bad number among the tags",
                 R"({"format":"kq-almanac-store","version":1,"records":[],"tags":[{"id":1.}]})"},
        TextCase{"the row list not closed", R"({"format":"kq-almanac-store","version":1,"records":[{"id":"a"})"},
        TextCase{"a second document after the first", storeWith("") + "{}"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StoreRecords, ATextWithoutSpareRoomIsReadToo) {
  std::string text = storeWith(R"({"id":"rec.1","content":"两只鸟","shu":5})");
  // Asks for the spare capacity to be given up. With less than SIMDJSON_PADDING left,
  // readStoreRecords parses a padded copy instead of the string's own buffer.
  text.shrink_to_fit();
  StoreRecords read = readStoreRecords(text, kLabel);
  // The assertions on state and count stop the test before records[0] is indexed. The content is
  // checked after the call has returned and any padded copy is gone, so the Record must own its
  // text.
  ASSERT_EQ(read.reading.state, FileState::kGood);
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].content, "两只鸟");
}

}  // namespace
}  // namespace veydra::storage
