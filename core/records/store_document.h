// The store file's document: the envelope around all records and tags. A
// file's text is read by readStoreFile (store_load.h), which hands back the
// value of a good one.
//
//   Json value;
//   readStoreFile(R"({"format":"kq-almanac-store","version":1,"records":[],"tags":[]})", kStoreFileLabel, &value);
//   StoreDocument doc = storeDocumentOf(value, "2026-01-01T00:00:00.000Z");
//   doc.updatedAt == "2026-01-01T00:00:00.000Z"  (not a text in the file → now)
//   writeStoreDocument(doc) ==
//     R"({"format":"kq-almanac-store","version":1,"records":[],"tags":[],"updated_at":"2026-01-01T00:00:00.000Z"})"
//
// Rows are kept as the JSON found: the envelope is checked, the rows are not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/common/json.h"

namespace veydra::core::records {

inline constexpr std::string_view kStoreFormat = "kq-almanac-store";
inline constexpr std::string_view kStoreFileLabel = "桌面数据文件";
inline constexpr std::string_view kStoreBackupLabel = "桌面数据备份";

struct StoreDocument {
  Json records = Json::array();
  Json tags = Json::array();
  std::string updatedAt;
};

// What the envelope check needs of a parsed value, so that the interface can
// ask the same rule of a value parsed by JSON.parse without handing the core
// the whole text.
struct StoreEnvelope {
  bool isObject = false;
  bool formatMatches = false;  // `format` is exactly "kq-almanac-store"
  bool versionIsOne = false;   // `version` is exactly the number 1
  bool recordsIsList = false;
  bool tagsIsList = false;
  // `format` matches and `version` is a number above 1: a newer program's file.
  std::optional<double> newerVersion;
};

StoreEnvelope envelopeOf(const Json& value);

// The message for text that does not parse, and for a value that is not a store
// document: "{label} 不是有效的 JSON", "{label} 不是Veydra的桌面数据文件".
std::string notJsonMessage(std::string_view label);
std::string notStoreDocumentMessage(std::string_view label);
// "{label} 嵌套太深…": valid JSON the program cannot hold (copying and writing recurse).
std::string tooDeepMessage(std::string_view label);
// "{label} 来自更新版本的 Veydra（version 2）…".
std::string newerVersionMessage(std::string_view label, double version);

// Empty when the envelope is a store document, else the message.
std::string envelopeError(const StoreEnvelope& envelope, std::string_view label);

// The document of a value whose envelope is a store document's. `nowIso` is
// used when `updated_at` is not a text.
StoreDocument storeDocumentOf(Json value, std::string_view nowIso);

StoreDocument freshStoreDocument(std::string_view nowIso);

// Compact JSON with the keys format, version, records, tags, updated_at.
std::string writeStoreDocument(const StoreDocument& document);

}  // namespace veydra::core::records
