/*
 * Splits a text into marked and unmarked segments for a set of keywords. Matches are collected as
 * byte ranges, sorted, merged where they meet, and then cut out in order with the gaps between
 * them. Joined together, the segments give back the text unchanged.
 */
#include "core/search/highlight.h"

#include <algorithm>
#include <utility>

#include "core/common/utf.h"

namespace veydra::core::search {
namespace {

using Mark = std::pair<std::size_t, std::size_t>;  // byte start, byte end

void markAll(std::string_view text, std::string_view needle, std::vector<Mark>& marks) {
  // An empty needle matches everywhere and would never move the search forward.
  if (needle.empty()) return;
  // The search resumes after each match, so "aa" in "aaa" marks only bytes 0 to 2.
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size()))
    marks.emplace_back(at, at + needle.size());
}

std::vector<std::string> characters(std::string_view text) {
  std::u16string units = toUtf16(text);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < units.size();) {
    // A surrogate pair is kept together, because half of one cannot be turned into valid UTF-8.
    bool pair = units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] <= 0xDFFF;
    std::size_t len = pair ? 2 : 1;
    out.push_back(toUtf8(std::u16string_view(units).substr(i, len)));
    i += len;
  }
  return out;
}

}  // namespace

std::vector<HighlightSegment> highlightSegments(std::string_view text, const std::vector<Keyword>& keywords) {
  std::vector<Mark> marks;
  for (const Keyword& k : keywords) {
    // Single characters are marked only when the whole keyword is absent. Digit keywords skip that
    // fallback, so a missing "27" does not light up every 2 and 7.
    if (text.find(k.text) != std::string_view::npos) {
      markAll(text, k.text, marks);
    } else if (!k.digit) {
      for (const std::string& ch : k.characters.empty() ? characters(k.text) : k.characters) markAll(text, ch, marks);
    }
  }
  if (marks.empty()) return {{std::string(text), false}};
  std::sort(marks.begin(), marks.end());
  std::vector<Mark> merged;
  for (const Mark& m : marks) {
    // Touching ranges join as well: 0–3 and 3–6 become 0–6. The max keeps 0–9 whole when 3–6 lies
    // inside it.
    if (!merged.empty() && m.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, m.second);
    else merged.push_back(m);
  }
  std::vector<HighlightSegment> out;
  std::size_t pos = 0;
  for (const Mark& m : merged) {
    // Skips the gap when a mark starts right at pos, so no empty segment is produced.
    if (m.first > pos) out.push_back({std::string(text.substr(pos, m.first - pos)), false});
    out.push_back({std::string(text.substr(m.first, m.second - m.first)), true});
    pos = m.second;
  }
  if (pos < text.size()) out.push_back({std::string(text.substr(pos)), false});
  return out;
}

std::vector<HighlightSegment> highlightSegments(std::string_view text, std::string_view query) {
  return highlightSegments(text, splitKeywords(query));
}

// Results follow the order of the keywords, not of their places in the text, and a repeated
// keyword is repeated here.
std::vector<std::string> digitKeywordsIn(std::string_view text, const std::vector<Keyword>& keywords) {
  std::vector<std::string> out;
  for (const Keyword& k : keywords)
    if (k.digit && text.find(k.text) != std::string_view::npos) out.push_back(k.text);
  return out;
}

}  // namespace veydra::core::search
