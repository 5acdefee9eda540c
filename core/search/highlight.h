// The marks a query leaves on a text: every occurrence of a keyword the text
// contains, or, for a text keyword it does not contain, every occurrence of
// each of its characters. Overlapping and touching marks merge.
//
//   highlightSegments("飞了又走", "飞走") == {{"飞", true}, {"了又", false}, {"走", true}}
//   highlightSegments("两只鸟", "  ")    == {{"两只鸟", false}}
//
// Marks fall on whole code points, never inside a character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/search/keywords.h"

namespace veydra::core::search {

struct HighlightSegment {
  std::string text;
  bool marked = false;
};

std::vector<HighlightSegment> highlightSegments(std::string_view text, std::string_view query);
std::vector<HighlightSegment> highlightSegments(std::string_view text, const std::vector<Keyword>& keywords);

// The digit keywords that occur in `text` (for the number badges of hits).
std::vector<std::string> digitKeywordsIn(std::string_view text, const std::vector<Keyword>& keywords);

}  // namespace veydra::core::search
