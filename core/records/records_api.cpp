// The record rules by name, for the interface and the fixture tables.
#include "core/api/api.h"
#include "core/records/day_precision.h"
#include "core/records/ids.h"
#include "core/records/key_suffix.h"
#include "core/records/order.h"
#include "core/records/record.h"
#include "core/records/record_order.h"
#include "core/records/record_save.h"
#include "core/records/sample_records.h"
#include "core/records/store_document.h"
#include "core/records/store_load.h"
#include "core/records/tag_names.h"
#include "core/records/tombstone.h"
#include "core/records/validation.h"

namespace veydra::core::records {
namespace {

// Reads {state, message} into a FileReading. A state outside the table raises ApiArgumentError,
// and a missing "state" makes at() throw; a missing message counts as empty.
FileReading fileReadingArg(const Json& v) {
  static const std::map<std::string, FileState, std::less<>> kStates = {{"host-error", FileState::kHostError},
                                                                        {"missing", FileState::kMissing},
                                                                        {"empty", FileState::kEmpty},
                                                                        {"bad", FileState::kBad},
                                                                        {"good", FileState::kGood},
                                                                        {"newer", FileState::kNewer}};
  auto it = kStates.find(v.at("state").get<std::string>());
  if (it == kStates.end()) throw ApiArgumentError("unknown file state");
  return {it->second, v.value("message", "")};
}

// The switch has no default, so a compiler can warn when a new choice lacks a name. The last
// return covers a value outside the enum and reports it as a failed load.
std::string_view choiceName(StoreLoadChoice c) {
  switch (c) {
    case StoreLoadChoice::kUseStore: return "use-store";
    case StoreLoadChoice::kUseBackup: return "use-backup";
    case StoreLoadChoice::kFresh: return "fresh";
    case StoreLoadChoice::kFail: return "fail";
    case StoreLoadChoice::kNeedBackup: return "need-backup";
  }
  return "fail";
}

// The interface's randomness handed in: 16 secure bytes, or none with plain
// random numbers for the fallback id form.
class GivenRandom : public RandomSource {
 public:
  // Only a reference to the arguments is kept, so the object must not outlive them; newRowId
  // builds one for each call.
  explicit GivenRandom(const Json& args) : args_(args) {}
  bool secureBytes(std::array<std::uint8_t, 16>& out) override {
    // The key is tested first because operator[] on a const Json must not be given a key that is
    // absent. The conditional yields a temporary, which the reference keeps alive to the end of
    // the method.
    const Json& bytes = args_.contains("bytes") ? args_["bytes"] : Json(nullptr);
    // No list means no secure randomness, and the caller goes on to the fallback form. A list of
    // the wrong length is an error instead, so a caller's mistake does not quietly change the form
    // of the id.
    if (!bytes.is_array()) return false;
    if (bytes.size() != 16) throw ApiArgumentError("bytes must list 16 numbers");
    for (std::size_t i = 0; i < 16; ++i) out[i] = bytes[i].get<std::uint8_t>();
    return true;
  }
  // Each call uses up the next entry of "digits", and next_ carries the place between calls. The
  // remainder keeps the answer below bound, so 17 with bound 10 gives 7; bound must be above zero.
  std::uint32_t uniform(std::uint32_t bound) override {
    const Json& digits = requireArg(args_, "digits");
    if (!digits.is_array() || next_ >= digits.size()) throw ApiArgumentError("not enough random digits");
    return digits[next_++].get<std::uint32_t>() % bound;
  }

 private:
  const Json& args_;
  std::size_t next_ = 0;
};

// An element that is not a text makes get throw, so the list returned is as long as the one given
// and its positions still match.
std::vector<std::string> textListArg(const Json& args, const char* name) {
  const Json& list = requireArg(args, name);
  if (!list.is_array()) throw ApiArgumentError(std::string("argument ") + name + " must be a list");
  std::vector<std::string> out;
  for (const auto& v : list) out.push_back(v.get<std::string>());
  return out;
}

}  // namespace

// Fills the table with one wrapper per rule: it takes named arguments out of a JSON object, calls
// the typed function and turns the result back into JSON. Malformed arguments surface as
// exceptions, whereas a row that saveRecordRow refuses is an ordinary failed answer with its
// message.
void registerApi(ApiTable& t) {
  t["validateContent"] = [](const Json& a) { return Json(checkName(validateContent(textArg(a, "content")))); };
  t["contentLength"] = [](const Json& a) {
    ContentLength length = contentLength(textArg(a, "content"));
    return Json{{"count", length.count}, {"max", length.max}};
  };
  t["validateShu"] = [](const Json& a) { return Json(checkName(validateShu(requireArg(a, "value")))); };
  t["parseShu"] = [](const Json& a) {
    auto v = parseShu(requireArg(a, "value"));
    return valueOrNull(v);
  };
  t["effectiveTime"] = [](const Json& a) {
    // The text is copied while the temporary record still exists, so the answer does not depend on
    // it.
    return Json(std::string(effectiveTime(recordFromJson(requireArg(a, "record")))));
  };
  t["compareRecords"] = [](const Json& a) {
    return Json(compareRecords(recordFromJson(requireArg(a, "a")), recordFromJson(requireArg(a, "b"))));
  };
  // Answers the ids of `records` in the standard order.
  t["sortRecordIds"] = [](const Json& a) {
    std::vector<Record> records = recordsFromJson(requireArg(a, "records"));
    sortRecords(records);
    Json ids = Json::array();
    for (const auto& r : records) ids.push_back(r.id);
    return ids;
  };
  t["uuidV4FromBytes"] = [](const Json& a) {
    std::array<std::uint8_t, 16> bytes{};
    const Json& list = requireArg(a, "bytes");
    // Checked before the loop because the array has room for exactly 16 bytes, and a shorter list
    // would be read past its end.
    if (!list.is_array() || list.size() != 16) throw ApiArgumentError("bytes must list 16 numbers");
    for (std::size_t i = 0; i < 16; ++i) bytes[i] = list[i].get<std::uint8_t>();
    return Json(uuidV4FromBytes(bytes));
  };
  t["toBase36"] = [](const Json& a) {
    long long v = integerArg(a, "value");
    // Negative values are taken as 0; a plain cast would turn -1 into 18446744073709551615.
    return Json(toBase36(v < 0 ? 0 : static_cast<std::uint64_t>(v)));
  };
  // The trip through Record and back gives missing fields their empty values and leaves unknown
  // keys in place.
  t["normalizeRecord"] = [](const Json& a) { return recordToJson(recordFromJson(requireArg(a, "row"))); };
  t["normalizeTag"] = [](const Json& a) { return tagToJson(tagFromJson(requireArg(a, "row"))); };
  // The reading of a value JSON.parse made: {state: good|bad|newer, message}.
  t["storeReading"] = [](const Json& a) {
    FileReading r = readingOfValue(envelopeOf(requireArg(a, "value")), textArg(a, "label"));
    // Only good and newer have names of their own here; every other state is answered as "bad".
    std::string_view state = r.state == FileState::kGood ? "good" : r.state == FileState::kNewer ? "newer" : "bad";
    return Json{{"state", state}, {"message", r.message}};
  };
  t["storeMessages"] = [](const Json& a) {
    std::string label = textArg(a, "label");
    return Json{{"notJson", notJsonMessage(label)},
                {"notStore", notStoreDocumentMessage(label)},
                {"tooDeep", tooDeepMessage(label)},
                {"maxDepth", kStoreMaxDepth}};
  };
  t["decideStoreLoad"] = [](const Json& a) {
    FileReading store = fileReadingArg(requireArg(a, "store"));
    std::optional<FileReading> backup;
    // A backup left out or null stays nullopt, which is not the same as a backup given with the
    // state "missing".
    if (a.contains("backup") && !a["backup"].is_null()) backup = fileReadingArg(a["backup"]);
    StoreLoadDecision d = decideStoreLoad(store, backup);
    return Json{{"choice", choiceName(d.choice)}, {"error", d.error}};
  };
  // Positions of `records` in the standard order; positions rather than ids so
  // that a file holding one id twice still lists every row.
  t["recordOrder"] = [](const Json& a) { return Json(standardOrder(recordsFromJson(requireArg(a, "records")))); };
  t["isTombstone"] = [](const Json& a) { return Json(isTombstoneRow(requireArg(a, "row"))); };
  // The row a soft delete writes, or null when there is nothing to write.
  t["softDeletedRow"] = [](const Json& a) {
    auto row = softDeletedRow(requireArg(a, "row"), textArg(a, "now"));
    return row ? std::move(*row) : Json(nullptr);
  };
  // Positions of the preset rows among `ids` (one text or null per row).
  t["presetRowPositions"] = [](const Json& a) {
    Json out = Json::array();
    const Json& ids = requireArg(a, "ids");
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (ids[i].is_string() && isPresetId(ids[i].get_ref<const std::string&>())) out.push_back(i);
    return out;
  };
  // Positions of the rows screens list, in the standard order.
  t["liveRecordOrder"] = [](const Json& a) {
    const Json& rows = requireArg(a, "records");
    // The two lists grow in step: live[k] was read from rows[at[k]]. With three rows and a
    // tombstone in the middle, at is {0, 2}.
    std::vector<Record> live;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Json& row = rows[i];
      // The order of the tests matters: the key is looked up only once the row is known to be an
      // object that has it.
      if (!row.is_object() || !row.contains("id") || !row["id"].is_string() || isTombstoneRow(row)) continue;
      live.push_back(recordFromJson(row));
      at.push_back(i);
    }
    Json out = Json::array();
    // standardOrder answers positions within live, and at maps them back to positions in the
    // caller's list; with at = {0, 2}, position 1 becomes 2.
    for (auto i : standardOrder(live)) out.push_back(at[i]);
    return out;
  };
  t["newRowId"] = [](const Json& a) {
    std::string kind = textArg(a, "kind");
    GivenRandom random(a);
    // Read for both forms of id, although the uuid form carries no time.
    EpochMs now = integerArg(a, "now");
    if (kind == "record") return Json(newRecordId(random, now));
    if (kind == "tag") return Json(newTagId(random, now));
    throw ApiArgumentError("kind must be record or tag");
  };
  t["recordFieldsError"] = [](const Json& a) { return Json(recordFieldsError(requireArg(a, "fields"))); };
  // The row to store, or the message that refuses it.
  t["saveRecordRow"] = [](const Json& a) -> ApiAnswer {
    // Bound to a name so that the pointer passed below stays valid during the call. A null or
    // absent row becomes nullptr, which is refused with the missing-record message when editing
    // and ignored otherwise.
    const Json& existing = a.contains("existing") ? a["existing"] : Json(nullptr);
    bool editing = requireArg(a, "editing").get<bool>();
    auto r = saveRecordRow(requireArg(a, "fields"), existing.is_null() ? nullptr : &existing, editing,
                           textArg(a, "now"), a.contains("newId") ? textArg(a, "newId") : "");
    // The value may be dereferenced only after this test.
    if (!r.ok) return ApiAnswer::failure(r.error);
    return std::move(*r.value);
  };
  // The rows that need a new day time: [{index, occurred_at}], by position.
  t["repairDayPrecision"] = [](const Json& a) {
    const Json& rows = requireArg(a, "rows");
    Json out = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (auto noon = repairedDayTime(rows[i])) out.push_back(Json{{"index", i}, {"occurred_at", *noon}});
    return out;
  };
  t["sampleRecords"] = [](const Json&) {
    Json out = Json::array();
    for (const auto& s : kSampleRecords) out.push_back(Json{{"content", s.content}, {"shu", s.shu}});
    return out;
  };
  t["sampleRecordRows"] = [](const Json& a) {
    auto ids = textListArg(a, "ids");
    // sampleRecordRows refuses a wrong count too, but testing here reports it as an argument error
    // like the other entries do.
    if (ids.size() != kSampleRecords.size()) throw ApiArgumentError("ids must hold one id per sample");
    return sampleRecordRows(integerArg(a, "now"), ids);
  };
  // Names that are not texts are passed over, as the interface may hand any list.
  t["planTagsByName"] = [](const Json& a) {
    std::vector<std::string> names;
    for (const Json& name : requireArg(a, "names"))
      if (name.is_string()) names.push_back(name.get<std::string>());
    // newIds must hold enough ids for the names that need a new tag; planTagsByName throws when
    // they run out.
    TagPlan plan = planTagsByName(tagsFromJson(requireArg(a, "existing")), names, textArg(a, "now"),
                                  textListArg(a, "newIds"));
    // Written as [name, id] pairs in the order plan.ids yields them, for example [["鸟", "tag.1"]].
    Json ids = Json::array();
    for (const auto& [name, id] : plan.ids) ids.push_back(Json::array({name, id}));
    Json created = Json::array();
    for (const Tag& tag : plan.created) created.push_back(tagToJson(tag));
    return Json{{"ids", ids}, {"created", created}};
  };
  t["keySuffix"] = [](const Json& a) {
    return Json(keySuffixOfPath(optionalTextArg(a, "path"), textArg(a, "version")));
  };
  // These are the same constants the rules answer with, so a caller can compare an error with them
  // instead of keeping its own copy of the wording.
  t["recordMessages"] = [](const Json&) {
    return Json{{"contentEmpty", kMessageContentEmpty}, {"contentTooLong", kMessageContentTooLong},
                {"shuInvalid", kMessageShuInvalid},     {"recordMissing", kMessageRecordMissing},
                {"bothUnusable", kMessageBothUnusable}, {"storeFileLabel", kStoreFileLabel},
                {"storeBackupLabel", kStoreBackupLabel}};
  };
}

}  // namespace veydra::core::records
