/*
 * Turns the index's answer structs into JSON for the interface, and reads a view request back from
 * JSON. The to_json and from_json overloads are found by the JSON library through the argument's
 * namespace, so converting a View pulls in the counts, keywords, rows and segments by itself. Row
 * facts are the shared base: a shown row extends their object, while a section's rows are the
 * facts alone. Optional parts are either left out or written as null, depending on the member.
 */
#include "core/search/search_json.h"

#include <stdexcept>
#include <string>
#include <type_traits>

#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/vocabulary_json.h"

namespace veydra::core::search {

using vocabulary::kLotteryTypes;

namespace {

Json readingJson(const ReadingFacts& r) {
  return {{"type", r.type},
          {"typeKey", vocabulary::typeKeyToJson(r.typeKey)},
          {"draw", r.draw},
          {"form", r.roleForm ? "role" : "draw"},
          {"role", vocabulary::roleKeyToJson(r.role)},
          {"readingRole", vocabulary::roleKeyToJson(r.readingRole)},
          {"hitIndex", valueOrNull(r.hitIndex)},
          {"status", vocabulary::hitStatusToJson(r.status)},
          {"drawn", vocabulary::drawnNumbersToJson(r.drawn)}};
}

template <class T>
T member(const Json& args, const char* name, T fallback) {
  if (!args.is_object() || !args.contains(name) || args[name].is_null()) return fallback;
  const Json& v = args[name];
  if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) throw std::invalid_argument(std::string(name) + " must be a text");
  } else {
    if (!v.is_number()) throw std::invalid_argument(std::string(name) + " must be a number");
  }
  return v.get<T>();
}

}  // namespace

void to_json(Json& json, const Keyword& keyword) { json = {{"text", keyword.text}, {"digit", keyword.digit}}; }

void to_json(Json& json, const HighlightSegment& segment) {
  json = {{"text", segment.text}, {"marked", segment.marked}};
}

void to_json(Json& json, const TypeCounts& counts) {
  json = Json::object();
  json["all"] = counts.all;
  // The enum value of each type is its slot in perType, so the values must stay within the table's
  // size. The key from the same table entry names the member.
  for (const auto& info : kLotteryTypes)
    json[std::string(info.key)] = counts.perType[static_cast<std::size_t>(info.type)];
}

void to_json(Json& json, const RowFacts& f) {
  json = {{"i", f.i},
          {"id", f.id},
          {"number", f.number},
          {"shortDate", f.shortDate},
          {"fullDate", f.fullDate},
          {"entered", f.entered},
          {"reading", f.reading ? readingJson(*f.reading) : Json(nullptr)}};
}

void to_json(Json& json, const ShownRow& row) {
  // The facts must be assigned first, since this replaces the whole object and would wipe members
  // set earlier. The pointer is followed unchecked, so a row needs its facts.
  json = *row.facts;
  if (row.tier > 0) json["tier"] = row.tier;
  if (row.content) json["content"] = *row.content;
  if (row.numberMarks) json["numberMarks"] = *row.numberMarks;
  if (row.digitKeywords) json["digitKeywords"] = *row.digitKeywords;
}

void to_json(Json& json, const View& v) {
  json = Json::object();
  json["counts"] = v.counts;
  json["filteredCount"] = v.filteredCount;
  json["filteredDistinct"] = v.filteredDistinct;
  json["filteredLatest"] = valueOrNull(v.filteredLatest);
  // Judged by the keywords, not the typed text: a text that yields no keyword counts as no query.
  json["query"] = !v.keywords.empty();
  json["keywords"] = v.keywords;
  if (v.tierCounts) {
    const auto& t = *v.tierCounts;
    // Tiers count from 1 and the array from 0, so tier 3 is read from t[2].
    json["tierCounts"] = {{"1", t[0]}, {"2", t[1]}, {"3", t[2]}, {"4", t[3]}};
  }
  // An absent list leaves the member out, while an empty one is written as [], so a reader can
  // tell "not asked for" from "nothing found".
  if (v.rows) json["rows"] = *v.rows;
  if (v.sections) {
    Json sections = Json::array();
    for (const ShownSection& s : *v.sections) {
      Json rows = Json::array();
      for (const auto& facts : s.rows) rows.push_back(*facts);
      sections.push_back({{"key", s.key}, {"rows", std::move(rows)}});
    }
    json["sections"] = std::move(sections);
  }
  json["total"] = v.total;
  json["shownDistinct"] = v.shownDistinct;
  json["shownLatest"] = valueOrNull(v.shownLatest);
}

Json siblingLinksJson(const std::vector<SiblingLink>& links) {
  Json out = Json::object();
  // Numbers become text because JSON object keys are strings. If a number came twice, the later
  // link would replace the earlier.
  for (const SiblingLink& l : links) out[std::to_string(l.number)] = {{"id", l.id}, {"i", l.i}};
  return out;
}

void from_json(const Json& json, ViewRequest& q) {
  // Resetting first makes the struct's defaults the fallbacks below, so nothing survives from an
  // earlier use of `q`. {"query": "05"} gives type "all", mode "sections", offset 0 and limit 50.
  q = ViewRequest{};
  q.type = member<std::string>(json, "type", q.type);
  q.role = member<std::string>(json, "role", q.role);
  q.query = member<std::string>(json, "query", q.query);
  q.mode = member<std::string>(json, "mode", q.mode);
  q.offset = member<long long>(json, "offset", q.offset);
  q.limit = member<long long>(json, "limit", q.limit);
}

Json numberIndexJson(const std::vector<vocabulary::NumberIndexEntry>& index, const TypeCounts& counts) {
  // Each record reference is a position in the loaded list here, so the callback writes it as a
  // plain number.
  return {{"entries", vocabulary::numberIndexToJson(index, "i", [](std::size_t record) { return Json(record); })},
          {"counts", counts}};
}

}  // namespace veydra::core::search
