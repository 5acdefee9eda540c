#include "core/search/keywords.h"

#include <algorithm>

#include "core/common/utf.h"
#include "core/records/order.h"

namespace veydra::core {
namespace {

bool allAsciiDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The code points of a keyword as UTF-8 pieces, each searched on its own.
std::vector<std::string> codePointsOf(std::string_view text) {
  std::u16string units = toUtf16(text);
  std::vector<std::string> out;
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

std::string withoutLeadingZeros(std::string_view digits) {
  std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

}  // namespace

std::vector<Keyword> splitKeywords(std::string_view query) {
  std::u16string units = toUtf16(query);
  std::vector<Keyword> out;
  std::size_t i = 0;
  while (i < units.size()) {
    while (i < units.size() && isJsWhitespace(units[i])) ++i;
    std::size_t start = i;
    while (i < units.size() && !isJsWhitespace(units[i])) ++i;
    if (i > start) {
      std::string text = toUtf8(std::u16string_view(units).substr(start, i - start));
      bool digit = allAsciiDigits(text);
      out.push_back({std::move(text), digit});
    }
  }
  return out;
}

std::string shuText(const Record& record) {
  if (auto n = record.shuInteger()) return std::to_string(*n);
  if (record.shu.is_number()) return record.shu.dump();
  return {};
}

std::optional<int> keywordTier(const Record& record, const Keyword& keyword) {
  const std::string& content = record.content;
  if (keyword.digit) {
    std::string number = shuText(record);
    // Compared as digit texts, so a keyword of any length cannot overflow.
    if (record.shuInteger() && *record.shuInteger() >= 0 && withoutLeadingZeros(keyword.text) == number)
      return 1;
    if (content.find(keyword.text) != std::string::npos) return 2;
    if (!number.empty() && number.find(keyword.text) != std::string::npos) return 3;
    return std::nullopt;
  }
  if (content.find(keyword.text) != std::string::npos) return 2;
  for (const std::string& ch : codePointsOf(keyword.text))
    if (content.find(ch) == std::string::npos) return std::nullopt;
  return 4;
}

std::optional<int> recordTier(const Record& record, const std::vector<Keyword>& keywords) {
  if (keywords.empty()) return std::nullopt;
  int worst = 1;
  for (const Keyword& k : keywords) {
    auto t = keywordTier(record, k);
    if (!t) return std::nullopt;
    worst = std::max(worst, *t);
  }
  return worst;
}

std::vector<SearchHit> searchRecords(const std::vector<Record>& records,
                                     const std::vector<std::size_t>& candidates,
                                     const std::vector<Keyword>& keywords) {
  std::vector<SearchHit> hits;
  if (keywords.empty()) return hits;
  for (std::size_t i : candidates) {
    const Record& r = records[i];
    if (r.isDeleted()) continue;
    if (auto t = recordTier(r, keywords)) hits.push_back({i, *t});
  }
  std::stable_sort(hits.begin(), hits.end(), [&](const SearchHit& a, const SearchHit& b) {
    if (a.tier != b.tier) return a.tier < b.tier;
    const Record& ra = records[a.index];
    const Record& rb = records[b.index];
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

}  // namespace veydra::core
