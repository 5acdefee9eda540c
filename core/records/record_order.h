// The standard order over many rows at once, for the interface's lists.
//
// Sending thousands of rows as JSON into WebAssembly costs far more than the
// sort, so the interface packs just what the order reads into one UTF-16 text:
// per row occurred_at, created_at and id, each either "~" (not a text) or its
// length in UTF-16 units, ":" and the text.
//
//   standardOrderOfPacked(u"~1:b5:rec.2" u"1:a~5:rec.1") == {0, 1}
//   (the row created "b" without occurred_at is later than the one that occurred "a")
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/records/record.h"

namespace veydra::core::records {

// Reads one packed field at `pos` and moves past it: nullopt for "~". The view
// points into `packed`. Throws std::invalid_argument on a malformed field.
std::optional<std::u16string_view> readPackedField(std::u16string_view packed, std::size_t& pos);

// Positions of the packed rows in compareRecords order; equal rows keep their
// relative order. Throws std::invalid_argument when the text is not in the
// packed form. The views point into `packed`, which need live only for the call.
std::vector<std::size_t> standardOrderOfPacked(std::u16string_view packed);

// The positions of the rows screens list, in compareRecords order: packed per
// row as occurred_at, created_at, id and deleted_at; rows without a text id and
// tombstones are left out. Throws std::invalid_argument like standardOrderOfPacked.
//
//   liveOrderOfPacked(u"~1:a1:x~" u"~1:b1:y2:2x" u"~1:c~~") == {0}
std::vector<std::size_t> liveOrderOfPacked(std::u16string_view packed);

// Positions of `rows` in compareRecords order, equal rows in their given order.
std::vector<std::size_t> standardOrder(const std::vector<Record>& rows);

}  // namespace veydra::core::records
