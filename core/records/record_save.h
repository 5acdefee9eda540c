// Saving a record from the form: check the fields, then build the stored row.
//
//   Json fields = {{"content", " 两只鸟 "}, {"shu", 7}};
//   auto r = saveRecordRow(fields, nullptr, false, "2026-01-01T00:00:00.000Z", "rec.1");
//   r.ok; (*r.value)["content"] == "两只鸟"; (*r.value)["created_at"] == "2026-01-01T00:00:00.000Z"
//
// The store around it supplies "now", the new id and, when editing, the stored
// row; nothing here reads a clock or a store.
#pragma once

#include <string>
#include <string_view>

#include "core/common/json.h"
#include "core/common/result.h"

namespace veydra::core::records {

// "" when the fields pass, else the message of the first failing check
// (content before number). `fields` is the object the form hands in.
std::string recordFieldsError(const Json& fields);

// The row to store, or the message. With `editing`, `existing` is the stored row
// (nullptr when there is none); a missing or deleted row answers the
// missing-record message. When editing, `source` and `derivation` left out keep
// their old values and the id lists left out or null keep the old lists;
// everything else is taken as given. `id`, `created_at`, `deleted_at` and unknown keys stay.
Result<Json> saveRecordRow(const Json& fields, const Json* existing, bool editing, std::string_view nowIso,
                           std::string_view newId);

}  // namespace veydra::core::records
