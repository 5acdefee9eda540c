/*
 * Splits a query into keywords and grades each record against them, giving ordered hits.
 * splitKeywords() cuts the query and makeKeyword() works out per keyword what the tier rules in
 * the header need, so nothing is parsed again per record. The tier functions hand those rules a
 * content test over the record's own text, and searchRecords() collects the records with a tier
 * and sorts them. numberDigits() supplies the record number as text for the digit tiers.
 */
#include "core/search/keywords.h"

#include "core/vocabulary/display_formats.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "core/common/utf.h"
#include "core/records/order.h"

namespace veydra::core::search {

using records::effectiveTime;
using records::Record;

namespace {

// The empty text is not a number: all_of alone would answer true for it.
bool allAsciiDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The code points of a keyword as UTF-8 pieces, each searched on its own.
std::vector<std::string> codePointsOf(std::string_view text) {
  std::u16string units = toUtf16(text);
  std::vector<std::string> out;
  // Steps by UTF-16 units: a surrogate pair is taken as one piece of two units, a lone surrogate
  // as a piece of one.
  for (std::size_t i = 0; i < units.size();) {
    std::size_t len = 1;
    if (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF)
      len = 2;
    out.push_back(toUtf8(std::u16string_view(units).substr(i, len)));
    i += len;
  }
  return out;
}

// "005" gives "5" and "000" gives "0", so zero keeps one digit and can still equal a record number
// of 0.
std::string withoutLeadingZeros(std::string_view digits) {
  std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

}  // namespace

bool containsText(std::string_view text, std::string_view needle) {
  if (needle.empty()) return true;
  return ::memmem(text.data(), text.size(), needle.data(), needle.size()) != nullptr;
}

Keyword makeKeyword(std::string text) {
  Keyword k;
  k.digit = allAsciiDigits(text);
  // Both branches read `text`, so it is moved into the keyword only after them.
  if (k.digit) k.value = withoutLeadingZeros(text);
  else k.characters = codePointsOf(text);
  k.text = std::move(text);
  return k;
}

std::vector<Keyword> splitKeywords(std::string_view query) {
  std::u16string units = toUtf16(query);
  std::vector<Keyword> out;
  std::size_t i = 0;
  while (i < units.size()) {
    while (i < units.size() && isJsWhitespace(units[i])) ++i;
    std::size_t start = i;
    while (i < units.size() && !isJsWhitespace(units[i])) ++i;
    if (i > start) {
      out.push_back(makeKeyword(toUtf8(std::u16string_view(units).substr(start, i - start))));
    }
  }
  // Repeated keywords are kept: "鸟 鸟" gives two entries, which leaves a record's tier unchanged
  // because the worst tier counts.
  return out;
}

std::string shuText(const Record& record) {
  if (auto n = record.shuInteger()) return std::to_string(*n);
  if (record.shu.is_number()) return record.shu.dump();
  return {};
}

std::string numberText(const Record& record) {
  if (auto n = record.shuInteger()) return vocabulary::pad2(*n);
  return shuText(record);
}

namespace internal {

NumberDigits numberDigits(const Record& record) {
  NumberDigits d;
  if (auto shu = record.shuInteger()) {
    auto r = std::to_chars(d.buffer, d.buffer + sizeof d.buffer, *shu);
    d.size = static_cast<std::size_t>(r.ptr - d.buffer);
    // A keyword has no sign, so a negative number cannot equal one: for -5 the keyword "5" gets
    // tier 3 at best from the number, through its digits.
    d.integer = *shu >= 0;
    return d;
  }
  std::string text = shuText(record);
  // Text longer than the buffer is cut to its first 24 characters, and only those are searched for
  // tier 3.
  d.size = std::min(text.size(), sizeof d.buffer);
  std::copy_n(text.data(), d.size, d.buffer);
  return d;
}

}  // namespace internal

std::optional<int> keywordTier(const Record& record, const Keyword& keyword) {
  return keywordTierWith(record, keyword,
                         [&](std::string_view needle) { return containsText(record.content, needle); });
}

std::optional<int> recordTier(const Record& record, const std::vector<Keyword>& keywords) {
  return recordTierWith(record, keywords,
                        [&](std::string_view needle) { return containsText(record.content, needle); });
}

std::vector<SearchHit> searchRecords(const std::vector<Record>& records, const std::vector<std::size_t>& candidates,
                                     const std::vector<Keyword>& keywords, const std::vector<std::uint32_t>* rank) {
  std::vector<SearchHit> hits;
  if (keywords.empty()) return hits;
  for (std::size_t i : candidates) {
    const Record& r = records[i];
    if (r.isDeleted()) continue;
    if (auto t = recordTier(r, keywords)) hits.push_back({i, *t});
  }
  if (rank) {
    // Distinct ranks leave no ties, so a plain sort gives a fixed order. `rank` is indexed by
    // record position, not by place in `candidates`.
    std::sort(hits.begin(), hits.end(), [&](const SearchHit& a, const SearchHit& b) {
      if (a.tier != b.tier) return a.tier < b.tier;
      return (*rank)[a.index] < (*rank)[b.index];
    });
    return hits;
  }
  // Records equal in tier, time and id keep their order in `candidates`.
  std::stable_sort(hits.begin(), hits.end(), [&](const SearchHit& a, const SearchHit& b) {
    if (a.tier != b.tier) return a.tier < b.tier;
    const Record& ra = records[a.index];
    const Record& rb = records[b.index];
    // The arguments are swapped to put the newest first: a negative result means b is the earlier
    // one.
    int byTime = compareUtf16(effectiveTime(rb), effectiveTime(ra));
    if (byTime != 0) return byTime < 0;
    return compareUtf16(ra.id, rb.id) < 0;
  });
  return hits;
}

std::vector<SearchHit> searchRecords(const std::vector<Record>& records, std::string_view query) {
  std::vector<std::size_t> all(records.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  return searchRecords(records, all, splitKeywords(query));
}

}  // namespace veydra::core::search
