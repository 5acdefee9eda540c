// The record index as a class of the WebAssembly module: built once per load of
// the records, then asked per keystroke without sending the records again.
// Every method answers a JSON text {"ok":true,"value":…} or {"ok":false,"error":…};
// exceptions stay inside this file.
#include <emscripten/bind.h>

#include <exception>
#include <string>

#include "core/common/json.h"
#include "core/records/record.h"
#include "core/search/record_index.h"
#include "core/search/search_json.h"
#include "core/wasm/envelope.h"

namespace {

using veydra::core::Json;
using veydra::core::wasm::envelopeText;

Json parsed(const std::string& text) {
  std::string error;
  auto value = veydra::core::parseJson(text, &error);
  if (!value) throw std::invalid_argument("arguments are not JSON: " + error);
  return *value;
}

class RecordIndexHandle {
 public:
  std::string load(const std::string& recordsJson) {
    return envelopeText([&] {
      index_.load(veydra::core::records::recordsFromJson(parsed(recordsJson)));
      return Json(index_.size());
    });
  }
  // The rows packed as RecordIndex::loadPacked reads them: no JSON text of them all.
  std::string loadPacked(const std::u16string& packed) {
    return envelopeText([&] {
      index_.loadPacked(packed);
      return Json(index_.size());
    });
  }
  // One changed row, as JSON; answers its position.
  std::string put(const std::string& rowJson) {
    return envelopeText([&] {
      Json row = parsed(rowJson);
      if (!row.is_object()) throw std::invalid_argument("a record must be an object");
      return Json(index_.put(veydra::core::records::recordFromJson(row)));
    });
  }
  // Position of the removed row, or -1 when no row has the id.
  int remove(const std::string& id) {
    auto i = index_.remove(id);
    return i ? static_cast<int>(*i) : -1;
  }
  std::string view(const std::string& requestJson) const {
    return envelopeText(
        [&] { return Json(index_.view(parsed(requestJson).get<veydra::core::search::ViewRequest>())); });
  }
  std::string facts(int i) const {
    return envelopeText([&] {
      auto facts = i < 0 ? nullptr : index_.facts(static_cast<std::size_t>(i));
      return facts ? Json(*facts) : Json(nullptr);
    });
  }
  std::string siblingLinks(const std::string& sourceJson) const {
    return envelopeText([&] {
      Json source = parsed(sourceJson);
      return veydra::core::search::siblingLinksJson(index_.siblingLinks(
          source.is_string() ? std::optional<std::string>(source.get<std::string>()) : std::nullopt));
    });
  }
  int firstOtherWithNumber(int number, const std::string& exceptId) const {
    return static_cast<int>(index_.firstOtherWithNumber(number, exceptId));
  }
  std::string numberIndex() const {
    return envelopeText(
        [&] { return veydra::core::search::numberIndexJson(index_.numberIndex(), index_.typeCounts()); });
  }
  int size() const { return static_cast<int>(index_.size()); }

 private:
  veydra::core::search::RecordIndex index_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(veydra_record_index) {
  emscripten::class_<RecordIndexHandle>("RecordIndex")
      .constructor<>()
      .function("load", &RecordIndexHandle::load)
      .function("loadPacked", &RecordIndexHandle::loadPacked)
      .function("put", &RecordIndexHandle::put)
      .function("remove", &RecordIndexHandle::remove)
      .function("view", &RecordIndexHandle::view)
      .function("facts", &RecordIndexHandle::facts)
      .function("siblingLinks", &RecordIndexHandle::siblingLinks)
      .function("firstOtherWithNumber", &RecordIndexHandle::firstOtherWithNumber)
      .function("numberIndex", &RecordIndexHandle::numberIndex)
      .function("size", &RecordIndexHandle::size);
}
