// The search rules by name, for the interface and the fixture tables.
#include "core/api/api.h"
#include "core/records/record.h"
#include "core/search/highlight.h"
#include "core/search/keywords.h"
#include "core/search/search_json.h"
#include "core/search/sections.h"
#include "core/search/siblings.h"

namespace veydra::core::search {

using records::Record;
using records::recordFromJson;

namespace {

std::vector<Record> recordsArg(const Json& args) { return records::recordsFromJson(requireArg(args, "records")); }

// Rows are positions in `ids`, looked up without a bounds check, so each must be below ids.size().
// With ids {a, b, c}, a section with rows {2, 0} is written as ["c", "a"].
Json sectionsJson(const std::vector<NumberSection>& sections, const std::vector<std::string>& ids) {
  Json out = Json::array();
  for (const NumberSection& s : sections) {
    Json rows = Json::array();
    for (std::size_t i : s.rows) rows.push_back(ids[i]);
    out.push_back({{"key", s.key}, {"ids", rows}});
  }
  return out;
}

}  // namespace

void registerApi(ApiTable& t) {
  t["searchTexts"] = [](const Json&) {
    Json headings = Json::array();
    for (std::string_view h : kTierHeadings) headings.push_back(std::string(h));
    return Json{{"tierHeadings", headings}};
  };
  t["splitKeywords"] = [](const Json& a) { return Json(splitKeywords(textArg(a, "query"))); };
  t["keywordTier"] = [](const Json& a) {
    auto keywords = splitKeywords(textArg(a, "keyword"));
    // The count is checked before front() is called, since front() on an empty list is undefined.
    // A text that splits into two keywords, or into none, is refused rather than judged by its
    // first part.
    if (keywords.size() != 1) throw ApiArgumentError("keyword must be one keyword");
    auto tier = keywordTier(recordFromJson(requireArg(a, "record")), keywords.front());
    return valueOrNull(tier);
  };
  t["searchRecords"] = [](const Json& a) {
    auto records = recordsArg(a);
    // An array keeps the hits in the order searchRecords gave them. Each hit carries only a
    // position in `records`, so the id is read back from that same list.
    Json out = Json::array();
    for (const SearchHit& h : searchRecords(records, textArg(a, "query")))
      out.push_back({{"id", records[h.index].id}, {"tier", h.tier}});
    return out;
  };
  t["highlightSegments"] = [](const Json& a) {
    return Json(highlightSegments(textArg(a, "text"), textArg(a, "query")));
  };
  t["groupByNumber"] = [](const Json& a) {
    auto records = recordsArg(a);
    std::vector<std::string> ids;
    for (const Record& r : records) ids.push_back(r.id);
    return sectionsJson(groupByNumber(records), ids);
  };
  // Sections as {key, ids}; the rows are carried as ids.
  t["takeRows"] = [](const Json& a) {
    const Json& list = requireArg(a, "sections");
    if (!list.is_array()) throw ApiArgumentError("sections must be a list");
    std::vector<NumberSection> sections;
    std::vector<std::string> ids;
    for (const Json& s : list) {
      NumberSection section{s.at("key"), {}};
      for (const Json& id : s.at("ids")) {
        // The position is taken before the id is appended, so it equals the place the id is about
        // to get. Numbering runs on across sections: ids [a, b] and [c] become rows {0, 1} and
        // {2}. An id listed twice gets two positions, so both rows stay distinct through takeRows
        // and sectionsJson turns them back into ids.
        section.rows.push_back(ids.size());
        ids.push_back(id.get<std::string>());
      }
      sections.push_back(std::move(section));
    }
    return sectionsJson(takeRows(sections, integerArg(a, "limit")), ids);
  };
  t["siblingLinks"] = [](const Json& a) {
    auto records = recordsArg(a);
    Json out = Json::object();
    for (const auto& [number, id] : siblingLinks(records, optionalTextArg(a, "source")))
      out[std::to_string(number)] = id;
    return out;
  };
}

}  // namespace veydra::core::search
