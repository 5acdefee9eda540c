#include "storage/store_records.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "core/records/store_document.h"

namespace veydra::storage {
namespace {

namespace od = simdjson::ondemand;
using core::Json;
using core::records::FileReading;
using core::records::FileState;
using core::records::Record;

// The parse met what it cannot give exactly as the tree reader does, or a
// text it does not take: the tree reader judges and reads it instead.
struct ReadThroughTree {};

// Real store files nest four levels; anything deep is left to the tree reader,
// which knows the exact limit and its message.
constexpr int kMaxDepth = 64;

template <class T>
T take(simdjson::simdjson_result<T>&& result) {
  T value;
  if (std::move(result).get(value) != simdjson::SUCCESS) throw ReadThroughTree{};
  return value;
}

// A number as the tree reader builds it: positive integers unsigned, negative
// ones signed, others as doubles (both round to nearest).
Json numberOf(od::value& v) {
  od::number n = take(v.get_number());
  switch (n.get_number_type()) {
    case od::number_type::signed_integer: {
      std::int64_t i = n.get_int64();
      return i >= 0 ? Json(static_cast<std::uint64_t>(i)) : Json(i);
    }
    case od::number_type::unsigned_integer: return Json(n.get_uint64());
    case od::number_type::floating_point_number: {
      double d = n.get_double();
      // "-0" is an integer there, "-0.0" a double: the parse no longer tells them apart.
      if (d == 0 && std::signbit(d)) throw ReadThroughTree{};
      return Json(d);
    }
  }
  throw ReadThroughTree{};
}

// A string value read without unescaping: the text between its quotes when
// it holds no escape (the parse has checked its encoding and control
// characters), which spares a copy through the parser's string buffer.
// nullopt with an escape: then nothing is read and get_string() must be.
std::optional<std::string_view> plainString(od::value& v) {
  const std::string_view token = v.raw_json_token();  // the quoted text and blanks up to what follows
  if (token.find('\\') != std::string_view::npos) return std::nullopt;
  const std::size_t closing = token.rfind('"');
  take(v.get_raw_json_string());
  return token.substr(1, closing - 1);
}

std::string_view stringOf(od::value& v) {
  if (auto plain = plainString(v)) return *plain;
  return take(v.get_string());
}

// A key as written when it holds no escape, else unescaped.
std::string_view keyOf(od::field& field) {
  const char* start = field.key().raw();
  for (const char* c = start;; ++c) {
    if (*c == '"') return std::string_view(start, static_cast<std::size_t>(c - start));
    if (*c == '\\') return take(field.unescaped_key());
  }
}

// A value as the tree reader builds it, a repeated key's later value in the
// earlier place. Every value is read to its end, so that what is not JSON
// (a bad escape, a bad number, a missing comma) is found wherever it stands.
Json jsonOf(od::value v, int depth) {
  if (depth > kMaxDepth) throw ReadThroughTree{};
  switch (take(v.type())) {
    case od::json_type::string: return Json(std::string(stringOf(v)));
    case od::json_type::boolean: return Json(take(v.get_bool()));
    case od::json_type::null:
      if (!take(v.is_null())) throw ReadThroughTree{};
      return Json(nullptr);
    case od::json_type::number: return numberOf(v);
    case od::json_type::array: {
      Json out = Json::array();
      for (auto item : take(v.get_array())) out.push_back(jsonOf(take(std::move(item)), depth + 1));
      return out;
    }
    case od::json_type::object: {
      Json out = Json::object();
      for (auto item : take(v.get_object())) {
        od::field field = take(std::move(item));
        std::string key(keyOf(field));
        out[key] = jsonOf(field.value(), depth + 1);
      }
      return out;
    }
  }
  throw ReadThroughTree{};
}

// Reads a value to its end without keeping it: the same checks as jsonOf.
void pass(od::value v, int depth) {
  if (depth > kMaxDepth) throw ReadThroughTree{};
  switch (take(v.type())) {
    case od::json_type::string: stringOf(v); return;
    case od::json_type::boolean: take(v.get_bool()); return;
    case od::json_type::null:
      if (!take(v.is_null())) throw ReadThroughTree{};
      return;
    case od::json_type::number: numberOf(v); return;
    case od::json_type::array:
      for (auto item : take(v.get_array())) pass(take(std::move(item)), depth + 1);
      return;
    case od::json_type::object:
      for (auto item : take(v.get_object())) {
        od::field field = take(std::move(item));
        keyOf(field);
        pass(field.value(), depth + 1);
      }
      return;
  }
  throw ReadThroughTree{};
}

// The text of a string value; anything else is read through and answers nothing.
std::optional<std::string_view> textOf(od::value& v, int depth) {
  if (take(v.type()) == od::json_type::string) return stringOf(v);
  pass(v, depth);
  return std::nullopt;
}

std::string textOr(od::value& v, int depth) { return std::string(textOf(v, depth).value_or(std::string_view())); }

std::optional<std::string> optionalText(od::value& v, int depth) {
  if (auto text = textOf(v, depth)) return std::string(*text);
  return std::nullopt;
}

std::vector<std::string> textList(od::value& v, int depth) {
  std::vector<std::string> out;
  if (take(v.type()) != od::json_type::array) {
    pass(v, depth);
    return out;
  }
  for (auto item : take(v.get_array())) {
    od::value element = take(std::move(item));
    if (auto text = textOf(element, depth + 1)) out.emplace_back(*text);
  }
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
constexpr std::size_t kKnownKeys = std::size(core::records::kRecordKeys);
// The same keys with their lengths, measured once.
const std::array<std::string_view, kKnownKeys> kKeyTexts = [] {
  std::array<std::string_view, kKnownKeys> out;
  for (std::size_t k = 0; k < kKnownKeys; ++k) out[k] = core::records::kRecordKeys[k];
  return out;
}();
// In the order of kRecordKeys.
static_assert(kKnownKeys == static_cast<std::size_t>(Key::kOther));

Key knownKey(std::string_view key) {
  for (std::size_t k = 0; k < kKnownKeys; ++k)
    if (key == kKeyTexts[k]) return static_cast<Key>(k);
  return Key::kOther;
}

// The keys met so far in one object: a repeated one sends the text through
// the tree, where the later value takes the earlier place.
class SeenKeys {
 public:
  void add(Key known, std::string_view key) {
    if (known != Key::kOther) {
      const auto bit = 1u << static_cast<unsigned>(known);
      if (known_ & bit) throw ReadThroughTree{};
      known_ |= bit;
      return;
    }
    for (std::string_view k : others_)
      if (k == key) throw ReadThroughTree{};
    others_.push_back(key);
  }
  void clear() {
    known_ = 0;
    others_.clear();
  }

 private:
  unsigned known_ = 0;
  std::vector<std::string_view> others_;
};

// Whether a known field is built in `fields`; the others are read through.
bool kept(Key key, RowFields fields) {
  if (fields == RowFields::kAll) return true;
  switch (key) {
    case Key::kId:
    case Key::kContent:
    case Key::kSource:
    case Key::kShu:
    case Key::kOccurredAt:
    case Key::kPrecision:
    case Key::kCreated:
    case Key::kDeleted: return true;
    default: return false;
  }
}

// recordFromJson's reading into the empty row `r`, field by field in the order written.
void readRecord(od::value row, SeenKeys& seen, RowFields fields, Record& r) {
  if (take(row.type()) != od::json_type::object) {
    pass(row, 2);
    return;
  }
  constexpr int kDepth = 3;  // of the row's values: document, records, row
  seen.clear();
  std::string_view lastKnown;
  std::size_t next = 0;
  for (auto item : take(row.get_object())) {
    od::field field = take(std::move(item));
    std::string_view key;
    Key known;
    if (next < kKnownKeys && field.key().unsafe_is_equal(kKeyTexts[next])) {
      // The key after the last one, as written without escapes: the usual case.
      known = static_cast<Key>(next);
      key = kKeyTexts[next];
    } else {
      key = keyOf(field);
      known = knownKey(key);
    }
    seen.add(known, key);
    od::value v = field.value();
    if (known == Key::kOther) {
      if (fields == RowFields::kAll) r.extra.push_back({std::string(lastKnown), std::string(key), jsonOf(v, kDepth)});
      else pass(v, kDepth);
      continue;
    }
    lastKnown = key;
    next = static_cast<std::size_t>(known) + 1;
    if (!kept(known, fields)) {
      pass(v, kDepth);
      continue;
    }
    switch (known) {
      case Key::kId: r.id = textOr(v, kDepth); break;
      case Key::kContent: r.content = textOr(v, kDepth); break;
      case Key::kSource: r.source = optionalText(v, kDepth); break;
      case Key::kShu: r.shu = jsonOf(v, kDepth); break;
      case Key::kOccurredAt: r.occurredAt = optionalText(v, kDepth); break;
      case Key::kPrecision: r.occurredPrecision = textOf(v, kDepth) == "minute" ? "minute" : "day"; break;
      case Key::kDerivation: r.derivation = optionalText(v, kDepth); break;
      case Key::kTags: r.tagIds = textList(v, kDepth); break;
      case Key::kSymbols: r.symbolIds = textList(v, kDepth); break;
      case Key::kGuas: r.guaIds = textList(v, kDepth); break;
      case Key::kCreated: r.createdAt = textOr(v, kDepth); break;
      case Key::kUpdated: r.updatedAt = textOr(v, kDepth); break;
      case Key::kDeleted: r.deletedAt = optionalText(v, kDepth); break;
      case Key::kOther: break;
    }
  }
}

StoreRecords rowsOf(od::document& document, std::string_view label, RowFields fields) {
  // Any other value is no store document; the tree reader says so.
  if (take(document.type()) != od::json_type::object) throw ReadThroughTree{};
  StoreRecords out;
  // The envelope's members as the tree would hold them: only what it looks at.
  Json envelope = Json::object();
  std::vector<std::string_view> seen;
  SeenKeys rowKeys;
  for (auto item : take(document.get_object())) {
    od::field field = take(std::move(item));
    const std::string_view key = keyOf(field);
    for (std::string_view k : seen)
      if (k == key) throw ReadThroughTree{};
    seen.push_back(key);
    od::value v = field.value();
    if (key == "format" || key == "version") {
      envelope[std::string(key)] = jsonOf(v, 1);
    } else if (key == "records" || key == "tags") {
      const bool list = take(v.type()) == od::json_type::array;
      envelope[std::string(key)] = list ? Json::array() : Json(nullptr);
      if (key == "records" && list) {
        od::array rows = take(v.get_array());
        // Counting first spares the list its regrowths, each a move of every row so far.
        out.records.reserve(take(rows.count_elements()));
        for (auto row : rows) readRecord(take(std::move(row)), rowKeys, fields, out.records.emplace_back());
      } else {
        pass(v, 1);
      }
    } else {
      pass(v, 1);
    }
  }
  // Past the last token: nothing follows the document.
  if (document.current_location().error() != simdjson::OUT_OF_BOUNDS) throw ReadThroughTree{};
  out.reading = core::records::readingOfValue(core::records::envelopeOf(envelope), label);
  if (out.reading.state != FileState::kGood) out.records.clear();
  return out;
}

StoreRecords throughTree(std::string_view text, std::string_view label, RowFields fields) {
  StoreRecords out;
  Json value;
  out.reading = core::records::readStoreFile(text, label, &value);
  if (out.reading.state != FileState::kGood) return out;
  for (const Json& row : value["records"]) {
    Record r = core::records::recordFromJson(row);
    if (fields == RowFields::kListed) {
      r.derivation.reset();
      r.tagIds.clear();
      r.symbolIds.clear();
      r.guaIds.clear();
      r.updatedAt.clear();
      r.extra.clear();
    }
    out.records.push_back(std::move(r));
  }
  return out;
}

}  // namespace

StoreRecords readStoreRecords(const std::string& text, std::string_view label, RowFields fields) {
  if (text.empty()) return {{FileState::kEmpty, {}}, {}};
  // The on-demand parse checks the encoding and the strings' control
  // characters of the whole text at once, and every value as it is read; all
  // of them are read, so a text it takes is JSON.parse's JSON. One it refuses
  // (also for a lone surrogate escape or a number beyond double range, which
  // JSON.parse takes) is judged and read by the tree reader.
  simdjson::padded_string copy;
  simdjson::padded_string_view view(text.data(), text.size(), text.capacity());
  if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING) {
    copy = simdjson::padded_string(text);
    view = copy;
  }
  od::parser parser;
  try {
    od::document document = take(parser.iterate(view));
    return rowsOf(document, label, fields);
  } catch (const ReadThroughTree&) {
    return throughTree(text, label, fields);
  }
}

}  // namespace veydra::storage
