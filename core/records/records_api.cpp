// The record rules by name, for the interface and the fixture tables.
#include "core/api/api.h"
#include "core/records/ids.h"
#include "core/records/order.h"
#include "core/records/record.h"
#include "core/records/store_document.h"
#include "core/records/store_load.h"
#include "core/records/validation.h"

namespace veydra::core {
namespace {

FileReading fileReadingArg(const Json& v) {
  static const std::map<std::string, FileState, std::less<>> kStates = {
      {"host-error", FileState::kHostError}, {"missing", FileState::kMissing},
      {"empty", FileState::kEmpty},          {"bad", FileState::kBad},
      {"good", FileState::kGood}};
  auto it = kStates.find(v.at("state").get<std::string>());
  if (it == kStates.end()) throw ApiArgumentError("unknown file state");
  return {it->second, v.value("message", "")};
}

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

}  // namespace

void registerRecordsApi(ApiTable& t) {
  t["validateContent"] = [](const Json& a) {
    return Json(checkName(validateContent(textArg(a, "content"))));
  };
  t["validateShu"] = [](const Json& a) { return Json(checkName(validateShu(requireArg(a, "value")))); };
  t["parseShu"] = [](const Json& a) {
    auto v = parseShu(requireArg(a, "value"));
    return v ? Json(*v) : Json(nullptr);
  };
  t["effectiveTime"] = [](const Json& a) {
    return Json(std::string(effectiveTime(recordFromJson(requireArg(a, "record")))));
  };
  t["compareRecords"] = [](const Json& a) {
    return Json(compareRecords(recordFromJson(requireArg(a, "a")), recordFromJson(requireArg(a, "b"))));
  };
  // Answers the ids of `records` in the standard order.
  t["sortRecordIds"] = [](const Json& a) {
    std::vector<Record> records;
    for (const auto& row : requireArg(a, "records")) records.push_back(recordFromJson(row));
    sortRecords(records);
    Json ids = Json::array();
    for (const auto& r : records) ids.push_back(r.id);
    return ids;
  };
  t["uuidV4FromBytes"] = [](const Json& a) {
    std::array<std::uint8_t, 16> bytes{};
    const Json& list = requireArg(a, "bytes");
    if (!list.is_array() || list.size() != 16) throw ApiArgumentError("bytes must list 16 numbers");
    for (std::size_t i = 0; i < 16; ++i) bytes[i] = list[i].get<std::uint8_t>();
    return Json(uuidV4FromBytes(bytes));
  };
  t["toBase36"] = [](const Json& a) {
    long long v = integerArg(a, "value");
    return Json(toBase36(v < 0 ? 0 : static_cast<std::uint64_t>(v)));
  };
  t["normalizeRecord"] = [](const Json& a) { return recordToJson(recordFromJson(requireArg(a, "row"))); };
  t["normalizeTag"] = [](const Json& a) { return tagToJson(tagFromJson(requireArg(a, "row"))); };
  // The envelope check of a value already parsed by the caller: "" or the message.
  t["storeEnvelopeError"] = [](const Json& a) {
    return Json(envelopeError(envelopeOf(requireArg(a, "value")), textArg(a, "label")));
  };
  t["readStoreDocument"] = [](const Json& a) {
    auto r = readStoreDocument(textArg(a, "text"), textArg(a, "label"), textArg(a, "now"));
    if (!r.ok) return Json{{"ok", false}, {"error", r.error}};
    return Json{{"ok", true}, {"text", writeStoreDocument(*r.value)}};
  };
  t["storeMessages"] = [](const Json& a) {
    std::string label = textArg(a, "label");
    return Json{{"notJson", notJsonMessage(label)}, {"notStore", notStoreDocumentMessage(label)}};
  };
  t["decideStoreLoad"] = [](const Json& a) {
    FileReading store = fileReadingArg(requireArg(a, "store"));
    std::optional<FileReading> backup;
    if (a.contains("backup") && !a["backup"].is_null()) backup = fileReadingArg(a["backup"]);
    StoreLoadDecision d = decideStoreLoad(store, backup);
    return Json{{"choice", choiceName(d.choice)}, {"error", d.error}};
  };
  t["recordMessages"] = [](const Json&) {
    return Json{{"contentEmpty", kMessageContentEmpty},
                {"contentTooLong", kMessageContentTooLong},
                {"shuInvalid", kMessageShuInvalid},
                {"recordMissing", kMessageRecordMissing},
                {"bothUnusable", kMessageBothUnusable}};
  };
}

}  // namespace veydra::core
