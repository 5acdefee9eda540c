// The JSON forms of the search answers, as the interface receives them. Members
// are written in a fixed order; a member that does not apply is left out
// (tier, marks, tierCounts, rows, sections) or null (a missing date or reading).
//
//   Json(index.view(Json::parse(R"({"query":"05 鸟","limit":10})").get<ViewRequest>()))
//     == {"counts":{"all":…,"aomen":…},"filteredCount":…,…,"query":true,"keywords":[…],
//         "tierCounts":{"1":…},"rows":[{"i":3,"id":…,…,"tier":2,"content":[…],…}],"total":…,…}
#pragma once

#include <vector>

#include "core/common/json.h"
#include "core/search/highlight.h"
#include "core/search/keywords.h"
#include "core/search/record_index.h"
#include "core/vocabulary/number_index.h"

namespace veydra::core::search {

// {"text", "digit"}.
void to_json(Json& json, const Keyword& keyword);
// {"text", "marked"}.
void to_json(Json& json, const HighlightSegment& segment);
// {"all": live records, "aomen": …, "hk": …, "fc": …, "dlt": …}
void to_json(Json& json, const TypeCounts& counts);
// {"i", "id", "number", "shortDate", "fullDate", "entered", "reading"}; the
// reading {"type", "typeKey", "draw", "form", "role", "readingRole",
// "hitIndex", "status", "drawn"} or null.
void to_json(Json& json, const RowFacts& facts);
// The facts, then "tier", "content", "numberMarks", "digitKeywords" where set.
void to_json(Json& json, const ShownRow& row);
// {"counts", "filteredCount", "filteredDistinct", "filteredLatest", "query",
// "keywords", ["tierCounts"], ["rows"] | ["sections": [{key, rows}]], "total",
// "shownDistinct", "shownLatest"}.
void to_json(Json& json, const View& view);

// Reads {"type","role","query","mode","offset","limit"}; missing or null
// members keep their defaults. Throws std::invalid_argument on a member of the
// wrong type.
void from_json(const Json& json, ViewRequest& request);

// {"<number>": {"id", "i"}} in the order found.
Json siblingLinksJson(const std::vector<SiblingLink>& links);

// {"entries": [{type, role, number, sources: [{i, role, position}]}], "counts"}.
Json numberIndexJson(const std::vector<vocabulary::NumberIndexEntry>& index, const TypeCounts& counts);

}  // namespace veydra::core::search
