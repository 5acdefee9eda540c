/*
 * Turns the knowledge document's tables into view rows and scored search hits. Both
 * referenceEntries and referenceSearch walk the palace and gua tables in document order, read most
 * fields through helpers that give empty values for absent or wrongly typed ones, and follow gua
 * ids with guaById to reach a palace's trigram or a hexagram's upper and lower halves. The search
 * also folds in alias terms and the caller's figures, scores them against one normalised query and
 * sorts at the end. Pointers from guaById point into the document, so it must stay alive and
 * unchanged while they are in use.
 */
#include "core/knowledge/reference.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "core/common/utf.h"

namespace veydra::core::knowledge {
namespace {

// Returns a reference into the document or to one static empty array, so callers can loop over an
// absent or malformed table without a check. The static outlives the call, which a local array
// would not.
const Json& table(const Json& document, const char* name) {
  static const Json empty = Json::array();
  if (!document.is_object() || !document.contains("content")) return empty;
  const Json& content = document["content"];
  if (!content.is_object() || !content.contains(name) || !content[name].is_array()) return empty;
  return content[name];
}

std::string text(const Json& row, const char* name) {
  if (!row.is_object() || !row.contains(name) || !row[name].is_string()) return {};
  return row[name].get<std::string>();
}

std::string orDash(std::string value) { return value.empty() ? "—" : value; }

std::vector<std::string> texts(const Json& row, const char* name) {
  std::vector<std::string> out;
  if (!row.is_object() || !row.contains(name) || !row[name].is_array()) return out;
  for (const Json& v : row[name])
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

// The limit counts parts, not characters. Empty parts still get their separator, so "a", "" and
// "b" joined with a dash give "a--b".
std::string join(const std::vector<std::string>& parts, std::string_view separator, std::size_t limit = SIZE_MAX) {
  std::string out;
  for (std::size_t i = 0; i < parts.size() && i < limit; ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

const Json* guaById(const Json& document, std::string_view id) {
  // text() yields an empty string for a missing id, so without this test a row with no reference
  // would match the first gua that lacks an id.
  if (id.empty()) return nullptr;
  for (const Json& g : table(document, "gua"))
    if (text(g, "id") == id) return &g;
  return nullptr;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // Works byte by byte, so the length of UTF-8 text never changes. The unsigned char parameter is
  // needed because tolower is undefined for negative values, which bytes of Chinese text can be
  // where char is signed.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Grades a match by where it falls. With key "abcd", the query "abcd" gives 5, "ab" gives 3, "cd"
// gives 2, and a query found just in hay gives 1. The query must not be empty, since an empty one
// is a prefix of every key.
int scoreOf(std::string_view key, std::string_view hay, std::string_view q) {
  if (key == q) return 5;
  if (startsWith(key, q)) return 3;
  if (contains(key, q)) return 2;
  if (contains(hay, q)) return 1;
  return 0;
}

std::string trigramMeta(const Json& g) {
  return text(g, "nature_image") + " · " + text(g, "direction") + " · " + text(g, "element");
}

// With 坎 above and 震 below this gives "坎上 · 震下"; a half whose id finds no gua shows a dash instead
// of its name.
std::string hexagramMeta(const Json& document, const Json& g) {
  const Json* upper = guaById(document, text(g, "upper_gua_id"));
  const Json* lower = guaById(document, text(g, "lower_gua_id"));
  return (upper ? text(*upper, "name") : "—") + "上 · " + (lower ? text(*lower, "name") : "—") + "下";
}

// Orders hits of equal score; figures, like any other kind, take the last rank.
int kindRank(std::string_view kind) {
  if (kind == "palace") return 0;
  if (kind == "bagua") return 1;
  if (kind == "hexagram") return 2;
  return 3;
}

}  // namespace

std::vector<std::string> derivedKeywords(const Json& document, const Json& gua) {
  // A gua's own list is returned whole: the cap of 8 and the removal of duplicates apply just to
  // the list built from its trigrams.
  std::vector<std::string> own = texts(gua, "keywords");
  if (!own.empty()) return own;
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const char* side : {"upper_gua_id", "lower_gua_id"}) {
    const Json* trigram = guaById(document, text(gua, side));
    if (!trigram) continue;
    // The upper trigram fills the list first. If it has a, b, c, d, e and the lower has c, f, g,
    // h, i, the result is a to h: c is already seen and i finds the list full.
    for (auto& k : texts(*trigram, "keywords"))
      if (out.size() < 8 && seen.insert(k).second) out.push_back(k);
  }
  return out;
}

std::string guaExplanation(const Json& document, const Json& gua) {
  if (std::string brief = text(gua, "brief"); !brief.empty()) return brief;
  const Json* upper = guaById(document, text(gua, "upper_gua_id"));
  const Json* lower = guaById(document, text(gua, "lower_gua_id"));
  // Both halves are needed for the sentence, so a gua with no brief and one unresolved half gets
  // the placeholder.
  if (!upper || !lower) return "（暂无）";
  return "上" + text(*upper, "name") + "（" + orDash(text(*upper, "nature_image")) + "）下" + text(*lower, "name") +
         "（" + orDash(text(*lower, "nature_image")) + "）；" + join(texts(*upper, "keywords"), "、", 3) + "在上，" +
         join(texts(*lower, "keywords"), "、", 3) + "在下。";
}

Json referenceEntries(const Json& document) {
  Json palaces = Json::array();
  for (const Json& p : table(document, "palace")) {
    // When gua_id finds nothing, the three gua fields below become null instead of being left out,
    // so the row keeps the same keys.
    const Json* trigram = guaById(document, text(p, "gua_id"));
    std::string element = orDash(text(p, "element"));
    palaces.push_back({{"id", p.value("id", 0)},
                       {"name", text(p, "name")},
                       {"guaId", trigram ? Json(text(*trigram, "id")) : Json(nullptr)},
                       {"guaName", trigram ? Json(text(*trigram, "name")) : Json(nullptr)},
                       {"guaSymbol", trigram ? Json(text(*trigram, "symbol")) : Json(nullptr)},
                       {"direction", text(p, "direction")},
                       {"element", element},
                       {"brief", text(p, "direction") + " · " + element},
                       {"keywords", join(texts(p, "keywords"), " · ")}});
  }
  Json guas = Json::array();
  for (const Json& g : table(document, "gua")) {
    bool trigram = text(g, "kind") == "bagua";
    const Json* upper = guaById(document, text(g, "upper_gua_id"));
    const Json* lower = guaById(document, text(g, "lower_gua_id"));
    std::vector<std::string> keywords = derivedKeywords(document, g);
    // brief takes up to three of a hexagram's own keywords, while keywords uses the derived list.
    // A hexagram without keywords of its own therefore has an empty brief but can still show those
    // of its trigrams.
    Json row = {{"id", text(g, "id")},
                {"kind", text(g, "kind")},
                {"name", text(g, "name")},
                {"symbol", text(g, "symbol")},
                {"upperSymbol", upper ? Json(text(*upper, "symbol")) : Json(nullptr)},
                {"lowerSymbol", lower ? Json(text(*lower, "symbol")) : Json(nullptr)},
                {"brief", trigram ? trigramMeta(g) : join(texts(g, "keywords"), " · ", 3)},
                {"keywords", keywords.empty() ? std::string("—") : join(keywords, " · ")},
                {"explanation", guaExplanation(document, g)}};
    // A row carries either nature or upperLower, never both, depending on its kind.
    if (trigram)
      row["nature"] = orDash(text(g, "nature_image")) + " · " + orDash(text(g, "direction")) + " · " +
                      orDash(text(g, "element"));
    else
      row["upperLower"] = (upper ? text(*upper, "name") : "—") + " 上 · " + (lower ? text(*lower, "name") : "—") +
                          " 下";
    guas.push_back(std::move(row));
  }
  return {{"palaces", std::move(palaces)}, {"gua", std::move(guas)}};
}

std::vector<SearchHit> referenceSearch(const Json& document, std::string_view query,
                                       const std::vector<ReferenceFigureText>& figures) {
  std::string q = lower(trimJs(query));
  std::vector<SearchHit> hits;
  // This guard keeps scoreOf's need for a non-empty query, and means that an empty name or image
  // below can never count as an exact match.
  if (q.empty()) return hits;

  // Grouped once by gua id so that the gua loop can look its terms up instead of rescanning the
  // alias table for each row.
  std::map<std::string, std::vector<std::string>> aliasTerms;
  for (const Json& a : table(document, "alias"))
    if (text(a, "target_type") == "gua") aliasTerms[text(a, "target_id")].push_back(text(a, "term"));

  for (const Json& p : table(document, "palace")) {
    std::vector<std::string> parts = {text(p, "name"), text(p, "direction"), text(p, "element")};
    for (auto& k : texts(p, "keywords")) parts.push_back(k);
    if (const Json* g = guaById(document, text(p, "gua_id"))) parts.push_back(text(*g, "name"));
    // Matching uses the bare palace name; the 宫 suffix is added to the hit for display.
    int score = scoreOf(lower(text(p, "name")), lower(join(parts, " ")), q);
    if (score == 0) continue;
    // Hits carry string ids, so a numeric palace id is written out in decimal and anything else
    // becomes empty.
    std::string id = p.contains("id") && p["id"].is_number() ? std::to_string(p["id"].get<long long>()) : "";
    hits.push_back(
        {"palace", id, text(p, "name") + "宫", text(p, "direction") + " · " + orDash(text(p, "element")), score});
  }

  for (const Json& g : table(document, "gua")) {
    std::string name = lower(text(g, "name")), shortName = lower(text(g, "short_name")),
                image = lower(text(g, "nature_image"));
    // Joined with spaces, so a query without a space cannot match across the border of two fields.
    std::vector<std::string> parts = {text(g, "name"), text(g, "short_name"), text(g, "nature_image"),
                                      text(g, "direction"), text(g, "element")};
    for (auto& k : texts(g, "keywords")) parts.push_back(k);
    parts.push_back(text(g, "brief"));
    for (auto& t : aliasTerms[text(g, "id")]) parts.push_back(t);
    std::string hay = lower(join(parts, " "));
    // The short name and nature image count as much as the name when they equal the query. A
    // partial match on them is found through hay and scores 1, whereas a partial match on the name
    // scores 2 or 3.
    int score = (q == name || q == shortName || q == image) ? 5 : scoreOf(name, hay, q);
    if (score == 0) continue;
    bool trigram = text(g, "kind") == "bagua";
    hits.push_back({trigram ? "bagua" : "hexagram", text(g, "id"), text(g, "name"),
                    trigram ? trigramMeta(g) : hexagramMeta(document, g), score});
  }

  for (const auto& f : figures) {
    int score = scoreOf(lower(f.title), lower(f.title + " " + f.subtitle + " " + f.caption), q);
    if (score) hits.push_back({"figure", f.id, f.title, f.subtitle, score});
  }

  // Must be stable, since hits were added in document order and equal score and kind should keep
  // it. A hexagram scoring 5 comes before a palace scoring 3, but after a palace scoring 5.
  std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
    if (a.score != b.score) return a.score > b.score;
    return kindRank(a.kind) < kindRank(b.kind);
  });
  return hits;
}

}  // namespace veydra::core::knowledge
