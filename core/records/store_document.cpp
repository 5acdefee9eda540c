/*
 * Checks, reads and writes the JSON envelope around the stored records and tags. envelopeOf notes
 * the facts of a parsed value, envelopeError turns them into a verdict, and storeDocumentOf then
 * takes over the rows of a value that passed. The messages take the caller's label, so the same
 * rules can speak of the store file or its backup.
 */
#include "core/records/store_document.h"

namespace veydra::core::records {

StoreEnvelope envelopeOf(const Json& value) {
  StoreEnvelope e;
  e.isObject = value.is_object();
  if (!e.isObject) return e;
  auto format = value.find("format");
  e.formatMatches = format != value.end() && format->is_string() && *format == kStoreFormat;
  auto version = value.find("version");
  // Compared as a double, so 1 and 1.0 both pass while the text "1" does not.
  e.versionIsOne = version != value.end() && version->is_number() && version->get<double>() == 1.0;
  // Needs a matching format, so a foreign file with version 2 is not announced as a newer store.
  // Version 0.5 sets neither this nor versionIsOne.
  if (e.formatMatches && version != value.end() && version->is_number() && version->get<double>() > 1.0)
    e.newerVersion = version->get<double>();
  auto records = value.find("records");
  e.recordsIsList = records != value.end() && records->is_array();
  auto tags = value.find("tags");
  e.tagsIsList = tags != value.end() && tags->is_array();
  return e;
}

std::string notJsonMessage(std::string_view label) { return std::string(label) + " 不是有效的 JSON"; }

std::string notStoreDocumentMessage(std::string_view label) { return std::string(label) + " 不是Veydra的桌面数据文件"; }

std::string tooDeepMessage(std::string_view label) {
  return std::string(label) + " 里的内容嵌套太深（超过 512 层），程序读不了";
}

std::string newerVersionMessage(std::string_view label, double version) {
  // As the interface writes the number: 2, not 2.0.
  Json v = version;
  if (version == static_cast<double>(static_cast<long long>(version)) && version < 1e15)
    v = static_cast<long long>(version);
  return std::string(label) + " 来自更新版本的 Veydra（version " + toCompactJson(v) +
         "），这个版本打不开它。文件没有被改动；请用新版本的 Veydra 打开。";
}

// Version 2 gets the plain message here, which is why readingOfValue looks at newerVersion before
// it calls this.
std::string envelopeError(const StoreEnvelope& e, std::string_view label) {
  bool ok = e.isObject && e.formatMatches && e.versionIsOne && e.recordsIsList && e.tagsIsList;
  return ok ? std::string() : notStoreDocumentMessage(label);
}

StoreDocument storeDocumentOf(Json value, std::string_view nowIso) {
  StoreDocument doc;
  // Moves the lists out of the by-value argument; the value must already have passed the envelope
  // check.
  doc.records = std::move(value["records"]);
  doc.tags = std::move(value["tags"]);
  auto updated = value.find("updated_at");
  doc.updatedAt = updated != value.end() && updated->is_string() ? updated->get<std::string>() : std::string(nowIso);
  return doc;
}

StoreDocument freshStoreDocument(std::string_view nowIso) {
  StoreDocument doc;
  doc.updatedAt = nowIso;
  return doc;
}

std::string writeStoreDocument(const StoreDocument& document) {
  Json out = Json::object();
  out["format"] = kStoreFormat;
  out["version"] = 1;
  out["records"] = document.records;
  out["tags"] = document.tags;
  out["updated_at"] = document.updatedAt;
  return toCompactJson(out);
}

}  // namespace veydra::core::records
