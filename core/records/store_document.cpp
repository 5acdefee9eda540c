#include "core/records/store_document.h"

namespace veydra::core {

StoreEnvelope envelopeOf(const Json& value) {
  StoreEnvelope e;
  e.isObject = value.is_object();
  if (!e.isObject) return e;
  auto format = value.find("format");
  e.formatMatches = format != value.end() && format->is_string() && *format == kStoreFormat;
  auto version = value.find("version");
  e.versionIsOne = version != value.end() && version->is_number() && version->get<double>() == 1.0;
  auto records = value.find("records");
  e.recordsIsList = records != value.end() && records->is_array();
  auto tags = value.find("tags");
  e.tagsIsList = tags != value.end() && tags->is_array();
  return e;
}

std::string notJsonMessage(std::string_view label) {
  return std::string(label) + " 不是有效的 JSON";
}

std::string notStoreDocumentMessage(std::string_view label) {
  return std::string(label) + " 不是Veydra的桌面数据文件";
}

std::string envelopeError(const StoreEnvelope& e, std::string_view label) {
  bool ok = e.isObject && e.formatMatches && e.versionIsOne && e.recordsIsList && e.tagsIsList;
  return ok ? std::string() : notStoreDocumentMessage(label);
}

Result<StoreDocument> readStoreDocument(std::string_view text, std::string_view label,
                                        std::string_view nowIso) {
  auto value = parseJson(text);
  if (!value) return Result<StoreDocument>::failure(notJsonMessage(label));
  if (auto error = envelopeError(envelopeOf(*value), label); !error.empty())
    return Result<StoreDocument>::failure(error);
  StoreDocument doc;
  doc.records = std::move((*value)["records"]);
  doc.tags = std::move((*value)["tags"]);
  auto updated = value->find("updated_at");
  doc.updatedAt = updated != value->end() && updated->is_string() ? updated->get<std::string>()
                                                                  : std::string(nowIso);
  return Result<StoreDocument>::success(std::move(doc));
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

}  // namespace veydra::core
