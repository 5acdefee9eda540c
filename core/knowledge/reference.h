// What the reference screen shows of the knowledge base: one view row per
// palace and per gua (their head briefs, derived keywords and explanations),
// and the search over palaces, gua with their alias terms, and the drawings.
//
//   derivedKeywords(doc, guaRow("hx.0003"))
//       == {"水","沟渎","隐伏","矫輮","弓轮","加忧","心病","耳痛"}
//   guaExplanation(doc, guaRow("hx.0003"))
//       == "上坎（水）下震（雷）；水、沟渎、隐伏在上，雷、龙、玄黄在下。"
//   referenceSearch(doc, "6", figures) == {{bagua, "ba.qian", "乾", "天 · 西北 · 金", 1}}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.h"

namespace veydra::core::knowledge {

// A gua's own keywords, or its upper then lower trigram's, first kept, at most 8.
std::vector<std::string> derivedKeywords(const Json& document, const Json& gua);

// A gua's own brief, or the sentence built from its two trigrams, or "（暂无）".
std::string guaExplanation(const Json& document, const Json& gua);

// {"palaces":[…],"gua":[…]} in document order, with the texts each row shows.
Json referenceEntries(const Json& document);

struct ReferenceFigureText {
  std::string id, title, subtitle, caption;
};

struct SearchHit {
  std::string kind;  // palace, bagua, hexagram, figure
  std::string id;
  std::string name;
  std::string meta;
  int score = 0;
};

// Hits for `query` (trimmed, lower-cased; blank gives none), by falling score
// and then kind order, in document order within those. Ties of score and kind
// are left for the caller to order by the locale's collation of `name`.
std::vector<SearchHit> referenceSearch(const Json& document, std::string_view query,
                                       const std::vector<ReferenceFigureText>& figures);

}  // namespace veydra::core::knowledge
