// The keyword search of the record screens: a query is split into keywords,
// each keyword gives a record a tier from 1 (best) to 4, and a record is a hit
// only when every keyword gives one; its tier is the worst of them.
//
//   splitKeywords(" 05\u3000鸟 ") → {"05" (digit), "鸟" (text)}
//   keywordTier(record{shu 5, content "两只鸟"}, {"05", digit}) == 1
//   keywordTier(record{shu 5, content "两只鸟"}, {"鸟", text})  == 2
//   searchRecords(records, "05 鸟") → hits of tier 2, then by time newest first, then id
//
// Texts are UTF-8; a "character" is a code point, and every comparison of
// times and ids is in UTF-16 code-unit order (core/common/utf.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/record.h"

namespace veydra::core::search {

struct Keyword {
  std::string text;
  bool digit = false;  // only the ASCII digits 0–9
  // Worked out once by splitKeywords: a digit keyword's value as digits
  // without leading zeros, a text keyword's code points (for tier 4).
  std::string value;
  std::vector<std::string> characters;
};

// A keyword as splitKeywords would make it from `text` (one piece, no blanks).
Keyword makeKeyword(std::string text);

// Trims the query and splits it at every run of JavaScript white space
// (the ideographic space included); empty pieces are dropped.
std::vector<Keyword> splitKeywords(std::string_view query);

// 1 number equals, 2 in the content, 3 in the number's digits, 4 every
// character somewhere in the content; nullopt when the keyword misses.
std::optional<int> keywordTier(const records::Record& record, const Keyword& keyword);

// The same rule with the content test handed in: `inContent(needle)` answers
// whether the record's content holds `needle` (the keyword or one of its
// characters). The record index answers it from a scan made once per keystroke.
template <class InContent>
std::optional<int> keywordTierWith(const records::Record& record, const Keyword& keyword, InContent&& inContent);

// The tier of a record for all keywords (the largest), or nullopt when one of
// them misses or there is no keyword.
std::optional<int> recordTier(const records::Record& record, const std::vector<Keyword>& keywords);

// The heading of each tier's group of hits, tier 1 first.
inline constexpr std::string_view kTierHeadings[] = {"术（数）正好是这个数", "正文里有这串字",
                                                     "术（数）的某一位含这个数", "相关的（每个字都出现）"};

struct SearchHit {
  std::size_t index = 0;  // position in the list searched
  int tier = 1;
};

// Hits among `records` (deleted ones skipped), sorted by tier, then by
// occurred_at (else created_at) newest first, then by id.
std::vector<SearchHit> searchRecords(const std::vector<records::Record>& records, std::string_view query);
// `rank`, when given, is each record's place in the standard order
// (compareRecords); it stands in for the time and id comparison of the sort.
std::vector<SearchHit> searchRecords(const std::vector<records::Record>& records,
                                     const std::vector<std::size_t>& candidates, const std::vector<Keyword>& keywords,
                                     const std::vector<std::uint32_t>* rank = nullptr);

// Whether `needle` occurs in `text` as bytes (UTF-8 keeps matches on whole characters).
bool containsText(std::string_view text, std::string_view needle);

// The record number as decimal text without padding, as JavaScript's String()
// writes a number; empty when the stored value is not a number.
std::string shuText(const records::Record& record);
// The number as a row shows it: a whole number with two digits at least (05),
// anything else as shuText writes it.
std::string numberText(const records::Record& record);

// The tier of a record for all keywords with the content test handed in.
template <class InContent>
std::optional<int> recordTierWith(const records::Record& record, const std::vector<Keyword>& keywords,
                                  InContent&& inContent) {
  if (keywords.empty()) return std::nullopt;
  int worst = 1;
  for (const Keyword& k : keywords) {
    auto t = keywordTierWith(record, k, inContent);
    if (!t) return std::nullopt;
    if (*t > worst) worst = *t;
  }
  return worst;
}

namespace internal {
// The record number as text for the digit tiers, without allocating.
struct NumberDigits {
  char buffer[24];
  std::size_t size = 0;
  bool integer = false;  // a whole number that can equal a keyword's value
};
NumberDigits numberDigits(const records::Record& record);
}  // namespace internal

template <class InContent>
std::optional<int> keywordTierWith(const records::Record& record, const Keyword& keyword, InContent&& inContent) {
  if (keyword.digit) {
    internal::NumberDigits d = internal::numberDigits(record);
    std::string_view number(d.buffer, d.size);
    // Compared as digit texts, so a keyword of any length cannot overflow.
    if (d.integer && keyword.value == number) return 1;
    if (inContent(std::string_view(keyword.text))) return 2;
    if (!number.empty() && number.find(keyword.text) != std::string_view::npos) return 3;
    return std::nullopt;
  }
  if (inContent(std::string_view(keyword.text))) return 2;
  for (const std::string& ch : keyword.characters)
    if (!inContent(std::string_view(ch))) return std::nullopt;
  return 4;
}

}  // namespace veydra::core::search
