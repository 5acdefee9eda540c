#include "storage/store_records.h"

#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/records/store_document.h"

namespace veydra::storage {
namespace {

namespace dom = simdjson::dom;
using core::Json;
using core::records::FileReading;
using core::records::FileState;
using core::records::Record;

// The parse met what it cannot give exactly as the tree reader does.
struct ReadThroughTree {};

// The element as a list or an object; callers have checked its type.
dom::array arrayOf(dom::element e) {
  dom::array a;
  if (e.get_array().get(a) != simdjson::SUCCESS) throw ReadThroughTree{};
  return a;
}
dom::object objectOf(dom::element e) {
  dom::object o;
  if (e.get_object().get(o) != simdjson::SUCCESS) throw ReadThroughTree{};
  return o;
}

// A value as the tree reader builds it: positive integers unsigned, negative
// ones signed, others as doubles (both round to nearest), a repeated key's
// later value in the earlier place.
Json jsonOf(dom::element e) {
  switch (e.type()) {
    case dom::element_type::STRING: return Json(std::string(e.get_string().value_unsafe()));
    case dom::element_type::BOOL: return Json(e.get_bool().value_unsafe());
    case dom::element_type::NULL_VALUE: return Json(nullptr);
    case dom::element_type::INT64: {
      std::int64_t v = e.get_int64().value_unsafe();
      return v >= 0 ? Json(static_cast<std::uint64_t>(v)) : Json(v);
    }
    case dom::element_type::UINT64: return Json(e.get_uint64().value_unsafe());
    case dom::element_type::DOUBLE: {
      double d = e.get_double().value_unsafe();
      // "-0" is an integer there, "-0.0" a double: the parse no longer tells them apart.
      if (d == 0 && std::signbit(d)) throw ReadThroughTree{};
      return Json(d);
    }
    case dom::element_type::ARRAY: {
      Json out = Json::array();
      for (dom::element item : arrayOf(e)) out.push_back(jsonOf(item));
      return out;
    }
    case dom::element_type::OBJECT: {
      Json out = Json::object();
      for (dom::key_value_pair field : objectOf(e)) out[std::string(field.key)] = jsonOf(field.value);
      return out;
    }
  }
  throw ReadThroughTree{};
}

std::string textOr(dom::element e) {
  return e.is_string() ? std::string(e.get_string().value_unsafe()) : std::string();
}

std::optional<std::string> optionalText(dom::element e) {
  if (!e.is_string()) return std::nullopt;
  return std::string(e.get_string().value_unsafe());
}

std::vector<std::string> textList(dom::element e) {
  std::vector<std::string> out;
  if (!e.is_array()) return out;
  for (dom::element item : arrayOf(e))
    if (item.is_string()) out.emplace_back(item.get_string().value_unsafe());
  return out;
}

enum class Key {
  kId,
  kContent,
  kSource,
  kShu,
  kOccurredAt,
  kPrecision,
  kDerivation,
  kTags,
  kSymbols,
  kGuas,
  kCreated,
  kUpdated,
  kDeleted,
  kOther
};
// In the order of kRecordKeys.
static_assert(std::size(core::records::kRecordKeys) == static_cast<std::size_t>(Key::kOther));

Key keyOf(std::string_view key) {
  for (std::size_t k = 0; k < std::size(core::records::kRecordKeys); ++k)
    if (key == core::records::kRecordKeys[k]) return static_cast<Key>(k);
  return Key::kOther;
}

// The keys met so far in one object: a repeated one sends the text through
// the tree, where the later value takes the earlier place.
class SeenKeys {
 public:
  void add(std::string_view key) {
    for (std::string_view k : keys_)
      if (k == key) throw ReadThroughTree{};
    keys_.push_back(key);
  }
  void clear() { keys_.clear(); }

 private:
  std::vector<std::string_view> keys_;
};

// recordFromJson's reading, field by field in the order written.
Record recordOf(dom::element row, SeenKeys& seen) {
  Record r;
  if (!row.is_object()) return r;
  seen.clear();
  std::string_view lastKnown;
  for (dom::key_value_pair field : objectOf(row)) {
    seen.add(field.key);
    const dom::element v = field.value;
    const Key known = keyOf(field.key);
    if (known == Key::kOther) {
      r.extra.push_back({std::string(lastKnown), std::string(field.key), jsonOf(v)});
      continue;
    }
    lastKnown = field.key;
    switch (known) {
      case Key::kId: r.id = textOr(v); break;
      case Key::kContent: r.content = textOr(v); break;
      case Key::kSource: r.source = optionalText(v); break;
      case Key::kShu: r.shu = jsonOf(v); break;
      case Key::kOccurredAt: r.occurredAt = optionalText(v); break;
      case Key::kPrecision: r.occurredPrecision = textOr(v) == "minute" ? "minute" : "day"; break;
      case Key::kDerivation: r.derivation = optionalText(v); break;
      case Key::kTags: r.tagIds = textList(v); break;
      case Key::kSymbols: r.symbolIds = textList(v); break;
      case Key::kGuas: r.guaIds = textList(v); break;
      case Key::kCreated: r.createdAt = textOr(v); break;
      case Key::kUpdated: r.updatedAt = textOr(v); break;
      case Key::kDeleted: r.deletedAt = optionalText(v); break;
      case Key::kOther: break;
    }
  }
  return r;
}

StoreRecords rowsOf(dom::element document, std::string_view label) {
  StoreRecords out;
  // The envelope's members as the tree would hold them: only what it looks at.
  Json envelope = Json::object();
  const dom::element* records = nullptr;
  dom::element recordsValue;
  if (document.is_object()) {
    SeenKeys seen;
    for (dom::key_value_pair field : objectOf(document)) {
      seen.add(field.key);
      if (field.key == "format" || field.key == "version") {
        envelope[std::string(field.key)] = jsonOf(field.value);
      } else if (field.key == "records" || field.key == "tags") {
        envelope[std::string(field.key)] = field.value.is_array() ? Json::array() : Json(nullptr);
        if (field.key == "records") {
          recordsValue = field.value;
          records = &recordsValue;
        }
      }
    }
  } else {
    envelope = nullptr;
  }
  out.reading = core::records::readingOfValue(core::records::envelopeOf(envelope), label);
  if (out.reading.state != FileState::kGood) return out;
  SeenKeys rowKeys;
  dom::array rows = arrayOf(*records);
  out.records.reserve(rows.size());
  for (dom::element row : rows) out.records.push_back(recordOf(row, rowKeys));
  return out;
}

StoreRecords throughTree(std::string_view text, std::string_view label) {
  StoreRecords out;
  Json value;
  out.reading = core::records::readStoreFile(text, label, &value);
  if (out.reading.state == FileState::kGood)
    for (const Json& row : value["records"]) out.records.push_back(core::records::recordFromJson(row));
  return out;
}

}  // namespace

StoreRecords readStoreRecords(const std::string& text, std::string_view label) {
  if (text.empty()) return {{FileState::kEmpty, {}}, {}};
  // simdjson takes no text JSON.parse refuses and allows the same nesting, so a
  // text it takes needs no second check; one it refuses (also for a lone
  // surrogate escape or a number beyond double range, which JSON.parse takes)
  // is judged and read by the tree reader.
  dom::parser parser;
  if (parser.allocate(text.size(), core::records::kStoreMaxDepth) != simdjson::SUCCESS) return throughTree(text, label);
  const bool roomy = text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING;
  dom::element document;
  if (parser.parse(text.data(), text.size(), !roomy).get(document) != simdjson::SUCCESS)
    return throughTree(text, label);
  try {
    return rowsOf(document, label);
  } catch (const ReadThroughTree&) {
    return throughTree(text, label);
  }
}

}  // namespace veydra::storage
