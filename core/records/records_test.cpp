/*
 * Pins down how rows, ids and store files are read and written. Most cases compare whole JSON
 * texts, so the order of keys counts as much as their values. Ids are made from a predictable
 * random source, and store files go through readStoreFile, storeDocumentOf and writeStoreDocument
 * in the order a program would use them. The last test fixes the nesting limit that parseJson
 * applies by default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/records/ids.h"
#include "core/records/order.h"
#include "core/records/record.h"
#include "core/records/store_document.h"
#include "core/records/store_load.h"
#include "core/records/validation.h"
#include "core/tests/fixtures.h"

namespace veydra::core::records {
namespace {

TEST(Validation, ContentWithInvalidUtf8DoesNotCrash) {
  EXPECT_EQ(validateContent("\xff\xfe"), ContentCheck::kOk);
  // 600 continuation bytes without a lead byte must still count towards the length, or broken text
  // could slip past the limit.
  EXPECT_EQ(validateContent(std::string(600, '\x80')), ContentCheck::kTooLong);
}

TEST(Record, UnknownKeysKeepTheirPlace) {
  Json row = Json::parse(
      R"({"id":"stress.builtin.0001","content":"c","source":"澳术平码 05","source_id":"src.001","shu":5,)"
      R"("occurred_at":null,"occurred_precision":"day","derivation":null,"tag_ids":[],"symbol_ids":[],)"
      R"("gua_ids":[],"created_at":"a","updated_at":"b","deleted_at":null,"zz":[1]})");
  // source_id stands in the middle of the known keys and zz after them; comparing dumps shows that
  // both return to their places.
  EXPECT_EQ(recordToJson(recordFromJson(row)).dump(), row.dump());
}

TEST(Record, MissingFieldsTakeTheirEmptyValues) {
  // shu is a text here and is kept as it came: reading a row does not validate it.
  Json written = recordToJson(recordFromJson(Json::parse(R"({"content":"两只鸟","shu":"x"})")));
  EXPECT_EQ(written.dump(), R"({"id":"","content":"两只鸟","source":null,"shu":"x","occurred_at":null,)"
                            R"("occurred_precision":"day","derivation":null,"tag_ids":[],"symbol_ids":[],"gua_ids":[],)"
                            R"("created_at":"","updated_at":"","deleted_at":null})");
  // A value that is not an object reads as an empty record instead of throwing.
  EXPECT_EQ(recordFromJson(Json("not a row")).id, "");
}

TEST(Record, TagIsWrittenWithNullColour) {
  // The given colour is dropped and the keys come out in the fixed order, whatever order they were
  // read in.
  Tag t = tagFromJson(Json::parse(R"({"name":"鸟","id":"tag.1","created_at":"t","color":"red"})"));
  EXPECT_EQ(tagToJson(t).dump(), R"({"id":"tag.1","name":"鸟","color":null,"created_at":"t"})");
}

// A predictable source: byte i is i times 0x11, running from 00 to ff, and uniform yields 7, 14,
// 21 and so on, reduced by bound. The bytes are filled in even when secureBytes answers false, so
// a caller has to heed the answer and not the array.
class FixedRandom : public RandomSource {
 public:
  explicit FixedRandom(bool secure) : secure_(secure) {}
  bool secureBytes(std::array<std::uint8_t, 16>& out) override {
    for (int i = 0; i < 16; ++i) out[i] = std::uint8_t(i * 0x11);
    return secure_;
  }
  std::uint32_t uniform(std::uint32_t bound) override { return (next_++ * 7) % bound; }

 private:
  bool secure_;
  std::uint32_t next_ = 1;
};

TEST(Ids, UuidFormWithVersionAndVariantBits) {
  FixedRandom random(true);
  // Byte 6 changes from 66 to 46 to carry version 4. Byte 8 is 88, whose top bits are already the
  // variant's 10, so it stays.
  EXPECT_EQ(newRecordId(random, 0), "rec.00112233-4455-4677-8899-aabbccddeeff");
  EXPECT_EQ(newTagId(random, 0), "tag.00112233-4455-4677-8899-aabbccddeeff");
}

TEST(Ids, FallbackIsTimeInBase36AndSixDigits) {
  FixedRandom random(false);
  // 1767225600000 ms is "mju3x4ao" in base 36.
  std::string id = newRecordId(random, 1767225600000);
  EXPECT_EQ(id.substr(0, 4), "rec.");
  // Four characters of prefix and six closing digits leave size - 10 characters for the time.
  EXPECT_EQ(id.substr(4, id.size() - 10), toBase36(1767225600000));
  EXPECT_EQ(id.size(), 4 + toBase36(1767225600000).size() + 6);
  // Zero must still give a digit; 35 is the last value with one digit and 36 the first with two.
  EXPECT_EQ(toBase36(0), "0");
  EXPECT_EQ(toBase36(35), "z");
  EXPECT_EQ(toBase36(36), "10");
}

}  // namespace
}  // namespace veydra::core::records

namespace veydra::core::records {
namespace {

TEST(StoreFile, DeeplyNestedRowIsRefusedNotOverflowed) {
  // At this depth a parser that calls itself for each level could exhaust the stack, so the depth
  // has to be refused before such a parse.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::string text = R"({"format":"kq-almanac-store","version":1,"records":[)" + deep + R"(],"tags":[]})";
  // Valid JSON, so not called "not JSON": a message of its own, as in the interface.
  EXPECT_EQ(readStoreFile(text, kStoreFileLabel).message, tooDeepMessage(kStoreFileLabel));
}

TEST(StoreFile, OneReadingHandsBackTheValueOfAGoodFileOnly) {
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  // Left open inside the records list, so that each case can close it properly or break it in its
  // own way.
  const std::string envelope = R"({"format":"kq-almanac-store","version":1,"records":[)";
  struct Case {
    const char* note;
    std::string text;
    FileState state;
    std::string message;
  };
  const Case cases[] = {
      {"a store document", envelope + R"({"id":"rec.1"}],"tags":[]})", FileState::kGood, ""},
      {"the empty text", "", FileState::kEmpty, ""},
      {"not JSON", "{", FileState::kBad, notJsonMessage(kStoreFileLabel)},
      // As JSON.parse: no byte order mark before the value, nothing but blanks after it.
      {"a byte order mark first", "\xEF\xBB\xBF" + envelope + R"(],"tags":[]})", FileState::kBad,
       notJsonMessage(kStoreFileLabel)},
      {"a NUL after the value", envelope + R"(],"tags":[]})" + std::string(1, '\0'), FileState::kBad,
       notJsonMessage(kStoreFileLabel)},
      {"too deep", envelope + deep + R"(],"tags":[]})", FileState::kBad, tooDeepMessage(kStoreFileLabel)},
      // JSON.parse refuses it before any depth is looked at.
      {"too deep and broken after", envelope + deep + "]]", FileState::kBad, notJsonMessage(kStoreFileLabel)},
      {"not a store document", "[]", FileState::kBad, notStoreDocumentMessage(kStoreFileLabel)},
      {"a newer program's file", R"({"format":"kq-almanac-store","version":2,"records":[],"tags":[]})",
       FileState::kNewer, newerVersionMessage(kStoreFileLabel, 2)},
  };
  for (const auto& c : cases) {
    // A marker no case parses to: if it is still there afterwards, the reading did not write to
    // the value.
    Json value = "untouched";
    FileReading reading = readStoreFile(c.text, kStoreFileLabel, &value);
    EXPECT_EQ(reading.state, c.state) << c.note;
    EXPECT_EQ(reading.message, c.message) << c.note;
    // Leaving out the place for the value must not change the message.
    EXPECT_EQ(readStoreFile(c.text, kStoreFileLabel).message, c.message) << c.note;
    if (c.state == FileState::kGood) {
      EXPECT_EQ(storeDocumentOf(value, "now").records, Json::parse(R"([{"id":"rec.1"}])")) << c.note;
      // The file has no updated_at, so the time handed in takes its place.
      EXPECT_EQ(storeDocumentOf(value, "now").updatedAt, "now") << c.note;
    } else {
      EXPECT_EQ(value, "untouched") << c.note;
    }
  }
}

// A good file as the CLI writes it back: the envelope's members in their
// order, the rows as JSON.parse read them, updated_at now when not a text.
TEST(StoreFile, AGoodFileIsWrittenBackInTheStoreForm) {
  struct Case {
    const char* note;
    std::string text;
    std::string written;
  };
  // Each case gives a file that must read as good and the exact text it is written back as. The
  // first also shows that version 1.0 is accepted and written as 1.
  const Case cases[] = {
      {"members in any order, unknown ones dropped",
       R"({"tags":[{"id":"tag.1"}],"extra":true,"updated_at":5,"records":[{"id":"x","odd":1}],"version":1.0,)"
       R"("format":"kq-almanac-store"})",
       R"({"format":"kq-almanac-store","version":1,"records":[{"id":"x","odd":1}],"tags":[{"id":"tag.1"}],)"
       R"("updated_at":"now"})"},
      {"a number beyond double range is Infinity, written as null",
       R"({"format":"kq-almanac-store","version":1,"records":[{"id":"x","shu":1e400}],"tags":[],"updated_at":"u"})",
       R"({"format":"kq-almanac-store","version":1,"records":[{"id":"x","shu":null}],"tags":[],"updated_at":"u"})"},
      {"a lone surrogate escape becomes U+FFFD",
       R"({"format":"kq-almanac-store","version":1,"records":[{"content":"\ud800"}],"tags":[],"updated_at":"u"})",
       "{\"format\":\"kq-almanac-store\",\"version\":1,\"records\":[{\"content\":\"\xEF\xBF\xBD\"}],\"tags\":[],"
       "\"updated_at\":\"u\"}"},
  };
  for (const auto& c : cases) {
    Json value;
    // An assertion that stops the test, because value is of no use to the next line unless the
    // file was read as good.
    ASSERT_EQ(readStoreFile(c.text, kStoreFileLabel, &value).state, FileState::kGood) << c.note;
    EXPECT_EQ(writeStoreDocument(storeDocumentOf(value, "now")), c.written) << c.note;
  }
}

TEST(Json, NestingDepthSkipsBracketsInsideTexts) {
  // The object, the list and the inner object make three levels. The escaped quote does not end
  // the text, so the brackets on both sides of it are not counted.
  EXPECT_EQ(jsonNestingDepth(R"({"a":[1,{"b":"[[[\"{"}]})"), 3u);
  EXPECT_EQ(jsonNestingDepth("[]"), 1u);
  EXPECT_EQ(jsonNestingDepth("7"), 0u);
  // 512 levels are the most accepted by default; one more is refused unless the caller lifts the
  // limit, as the last line does.
  EXPECT_TRUE(parseJson(std::string(512, '[') + std::string(512, ']')).has_value());
  EXPECT_FALSE(parseJson(std::string(513, '[') + std::string(513, ']')).has_value());
  EXPECT_TRUE(parseJson(std::string(513, '[') + std::string(513, ']'), nullptr, kUnlimitedJsonDepth));
}

}  // namespace
}  // namespace veydra::core::records
