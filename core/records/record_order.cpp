/*
 * Sorts rows by position without moving them: the effective time and id of each row are gathered
 * as views in a small list, and a list of positions is stably sorted through it. Rows arrive
 * either as Record objects or as one packed UTF-16 text, which readPackedField walks field by
 * field, moving a cursor the caller owns. The views own nothing, so the rows or the packed text
 * must stay unchanged until the sort is done.
 */
#include "core/records/record_order.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "core/common/utf.h"
#include "core/records/order.h"
#include "core/records/tombstone.h"

namespace veydra::core::records {
std::optional<std::u16string_view> readPackedField(std::u16string_view packed, std::size_t& pos) {
  if (pos >= packed.size()) throw std::invalid_argument("packed order keys end inside a row");
  if (packed[pos] == u'~') {
    ++pos;
    return std::nullopt;
  }
  std::size_t length = 0, digits = 0;
  // Nine digits are the limit, so an accepted length is at most 999999999 and fits even a 32-bit
  // size_t.
  while (pos < packed.size() && packed[pos] >= u'0' && packed[pos] <= u'9') {
    length = length * 10 + (packed[pos] - u'0');
    ++pos;
    if (++digits > 9) throw std::invalid_argument("packed order key too long");
  }
  if (digits == 0 || pos >= packed.size() || packed[pos] != u':')
    throw std::invalid_argument("packed order key without its length");
  ++pos;
  // Comparing with what is left, instead of adding length to pos, cannot wrap around. For "5:ab"
  // the length 5 meets 2 remaining units and is refused.
  if (length > packed.size() - pos) throw std::invalid_argument("packed order key runs past the end");
  auto text = packed.substr(pos, length);
  pos += length;
  return text;
}

namespace {

struct PackedKeys {
  std::u16string_view time;
  std::u16string_view id;
};

std::vector<std::size_t> orderOf(const std::vector<PackedKeys>& keys, std::vector<std::size_t> order) {
  // UTF-16 views compare by code unit directly: the order compareUtf16 gives on UTF-8.
  auto cmp = [](std::u16string_view x, std::u16string_view y) { return x.compare(y); };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return compareTimeThenId(keys[a].time, keys[a].id, keys[b].time, keys[b].id, cmp) < 0;
  });
  return order;
}

}  // namespace

std::vector<std::size_t> standardOrderOfPacked(std::u16string_view packed) {
  std::vector<PackedKeys> keys;
  std::size_t pos = 0;
  while (pos < packed.size()) {
    // The three reads must follow the packed order. "~" becomes an empty text for created and id,
    // while occurred stays optional so that effectiveTimeOf can tell it from a text.
    auto occurred = readPackedField(packed, pos);
    auto created = readPackedField(packed, pos).value_or(std::u16string_view());
    auto id = readPackedField(packed, pos).value_or(std::u16string_view());
    keys.push_back({effectiveTimeOf(occurred, created), id});
  }
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  return orderOf(keys, std::move(order));
}

std::vector<std::size_t> liveOrderOfPacked(std::u16string_view packed) {
  std::vector<PackedKeys> keys;
  std::vector<std::size_t> live;
  std::size_t pos = 0;
  while (pos < packed.size()) {
    auto occurred = readPackedField(packed, pos);
    auto created = readPackedField(packed, pos).value_or(std::u16string_view());
    auto id = readPackedField(packed, pos);
    auto deleted = readPackedField(packed, pos);
    // keys.size() is this row's position only until the push below. Rows left out still get a key,
    // so positions count all packed rows: a deleted row 0 before a live row 1 gives {1}.
    if (id && !(deleted && marksDeletion(*deleted))) live.push_back(keys.size());
    keys.push_back({effectiveTimeOf(occurred, created), id.value_or(std::u16string_view())});
  }
  return orderOf(keys, std::move(live));
}

std::vector<std::size_t> standardOrder(const std::vector<Record>& rows) {
  // compareRecords on the two keys it reads, taken once and kept side by
  // side: the sort then walks a small list instead of whole rows.
  struct Keys {
    std::string_view time, id;
  };
  std::vector<Keys> keys;
  keys.reserve(rows.size());
  for (const Record& r : rows) keys.push_back({effectiveTime(r), r.id});
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return compareTimeThenId(keys[a].time, keys[a].id, keys[b].time, keys[b].id,
                             [](std::string_view x, std::string_view y) { return compareUtf16(x, y); }) < 0;
  });
  return order;
}

}  // namespace veydra::core::records
