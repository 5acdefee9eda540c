// The vocabulary rules by name, for the interface and the fixture tables. The
// static tables are operations too, so the interface never writes them again.
#include <cmath>

#include "core/api/api.h"
#include "core/records/record.h"
#include "core/vocabulary/display_formats.h"
#include "core/vocabulary/filter_choices.h"
#include "core/vocabulary/form_date.h"
#include "core/vocabulary/hit_display.h"
#include "core/vocabulary/lottery_type.h"
#include "core/vocabulary/number_index.h"
#include "core/vocabulary/number_limits.h"
#include "core/vocabulary/number_role.h"
#include "core/vocabulary/source_reading.h"
#include "core/vocabulary/trigrams.h"
#include "core/vocabulary/vocabulary_json.h"

namespace veydra::core::vocabulary {

using records::Record;
using records::recordFromJson;

namespace {

// Accepts only the exact key, because lotteryTypeFromKey knows no aliases: "aomen" passes, while
// "澳术" and "澳门" throw here although the typeKeyOf operation understands them. Throwing keeps a
// missing type from reaching composeSource, which needs a real one.
LotteryType typeArg(const Json& a, const char* name) {
  auto type = lotteryTypeFromKey(textArg(a, name));
  if (!type) throw ApiArgumentError(std::string("argument ") + name + " must be a type key");
  return *type;
}

NumberRole roleArg(const Json& a, const char* name) {
  auto role = numberRoleFromKey(textArg(a, name));
  if (!role) throw ApiArgumentError(std::string("argument ") + name + " must be a role key");
  return *role;
}

// A whole number; 7.5 or "7" is refused instead of being cut to 7.
long long wholeArg(const Json& a, const char* name) {
  const Json& v = requireArg(a, name);
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // JSON may carry a whole number as a float, so 7.0 is taken as 7. The bound lies just under
    // 2^53 (about 9.007e15), where a double still holds each integer exactly and the cast fits
    // long long. Casting a NaN, an infinity or a far larger value would be undefined.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<long long>(d);
  }
  throw ApiArgumentError(std::string("argument ") + name + " must be a whole number");
}

// Keeps the bottom-first order of the lines, so "☳" becomes [1, 0, 0].
Json linesJson(const TrigramLines& lines) { return Json::array({lines[0], lines[1], lines[2]}); }

}  // namespace

// Handlers answer bad input in two ways. Those reading through typeArg, roleArg or wholeArg throw
// ApiArgumentError, while those using textMember with a fallback carry on and let the lookup find
// nothing. Keep an operation's way when changing it, since callers see either an error or an empty
// answer.
void registerApi(ApiTable& t) {
  t["lotteryTypes"] = [](const Json&) {
    Json out = Json::array();
    for (const auto& info : kLotteryTypes)
      out.push_back({{"key", info.key},
                     {"label", info.label},
                     {"accent", info.accent},
                     {"limits", {{"flat", info.limits.flat}, {"special", info.limits.special}}},
                     {"backCount", info.backCount}});
    return out;
  };
  t["numberRoles"] = [](const Json&) {
    Json out = Json::array();
    for (const auto& info : kNumberRoles)
      out.push_back({{"key", info.key}, {"label", info.label}, {"hint", info.hint}});
    return out;
  };
  t["typeFilterChoices"] = [](const Json&) {
    Json out = Json::array();
    for (const auto& c : kTypeFilterChoices) out.push_back({{"key", c.key}, {"label", c.label}});
    return out;
  };
  t["roleFilterChoices"] = [](const Json&) {
    Json out = Json::array();
    for (const auto& c : kRoleFilterChoices) out.push_back({{"key", c.key}, {"label", c.label}, {"hint", c.hint}});
    return out;
  };
  t["trigramSymbols"] = [](const Json&) {
    Json out = Json::array();
    for (const auto& s : kTrigramSymbols) out.push_back({{"symbol", s.symbol}, {"lines", linesJson(s.lines)}});
    return out;
  };
  // A missing symbol is looked up as empty text, matches no table row and reads as [0, 0, 0], the
  // same lines as "☷".
  t["trigramLines"] = [](const Json& a) { return linesJson(trigramLines(textMember(a, "symbol").value_or(""))); };
  t["trigramRing"] = [](const Json&) {
    Json out = Json::array();
    for (const auto& p : kTrigramRing)
      out.push_back({{"name", p.name}, {"lines", linesJson(p.lines)}, {"angle", p.angle}});
    return out;
  };

  t["trigramCells"] = [](const Json&) {
    Json out = Json::array();
    // The cells are computed from the ring's angles, not stored: "巽" at 225 is eighth 5, one step
    // up and one left of the centre, so row 0, column 0.
    for (const auto& c : trigramCells())
      out.push_back({{"name", c.name}, {"lines", linesJson(c.lines)}, {"row", c.row}, {"column", c.column}});
    return out;
  };

  t["typeKeyOf"] = [](const Json& a) {
    auto text = textMember(a, "text");
    auto type = text ? typeKeyOf(*text) : std::nullopt;
    return typeKeyToJson(type);
  };
  // How much of a source parseSource reads, so that a caller can leave the
  // rest of a long text on its own side.
  t["sourceReadUnits"] = [](const Json&) { return Json(kSourceReadUnits); };
  t["parseSource"] = [](const Json& a) {
    // The contains check must come before a["shu"], because operator[] on a const Json with an
    // absent key is undefined. Without a number the source is still read, but the reading has no
    // hit.
    std::optional<int> shu = a.is_object() && a.contains("shu") ? shuOfJson(a["shu"]) : std::nullopt;
    return sourceReadingToJson(parseSource(textMember(a, "source"), shu));
  };
  t["readingRole"] = [](const Json& a) {
    // value() throws on anything but an object, hence the guard. For a draw the role comes from
    // the hit's place: hitIndex 6 with six front numbers is the first back number, so special.
    return roleKeyToJson(readingRole(sourceReadingFromJson(a.is_object() ? a.value("reading", Json()) : Json())));
  };
  t["hitStatus"] = [](const Json& a) {
    return hitStatusToJson(hitStatus(sourceReadingFromJson(a.is_object() ? a.value("reading", Json()) : Json())));
  };
  // Each place's words for a hit status, for the interface to keep: a row is
  // drawn without asking the core again.
  t["hitWordings"] = [](const Json&) { return hitWordingsToJson(); };
  t["hitStatusText"] = [](const Json& a) {
    auto place = hitPlaceFromKey(textMember(a, "place").value_or(""));
    // The message spells out the keys of kHitWordings, so a place added to that table has to be
    // added here too.
    if (!place) throw ApiArgumentError("argument place must be list, workbench, detail or cli");
    HitText text = hitStatusText(*place, hitStatusFromJson(a.is_object() ? a.value("status", Json()) : Json()));
    return Json{{"text", text.text}, {"title", text.title}};
  };
  t["drawnNumbers"] = [](const Json& a) {
    auto reading = sourceReadingFromJson(a.is_object() ? a.value("reading", Json()) : Json());
    std::optional<int> shu = a.is_object() && a.contains("shu") ? shuOfJson(a["shu"]) : std::nullopt;
    // No reading gives an empty list, and drawnNumbers needs a real one to refer to.
    return reading ? drawnNumbersToJson(drawnNumbers(*reading, shu)) : Json::array();
  };
  t["composeSource"] = [](const Json& a) {
    // The text is written with labels, not keys: aomen, flat and 5 give "澳术平码 05", which
    // parseSource reads back to the same type, role and number.
    return Json(composeSource(typeArg(a, "type"), roleArg(a, "role"), wholeArg(a, "number")));
  };
  // An unknown key has no numbers, so a grid for it is empty rather than an error.
  t["numberRange"] = [](const Json& a) {
    auto type = lotteryTypeFromKey(textMember(a, "type").value_or(""));
    auto role = numberRoleFromKey(textMember(a, "role").value_or(""));
    Json out = Json::array();
    if (type && role)
      for (int n : numberRange(*type, *role)) out.push_back(n);
    return out;
  };
  t["buildNumberIndex"] = [](const Json& a) {
    const Json& rows = requireArg(a, "records");
    std::vector<Record> records = records::recordsFromJson(rows);
    // The index names records by position, and the serialiser receives the caller's rows beside
    // it. The parsed list must therefore stay in step with `rows`; sorting or filtering it in
    // between would tie sources to the wrong records.
    return numberIndexToJson(buildNumberIndex(records), rows.get_ref<const Json::array_t&>());
  };
  // Looks through an index as buildNumberIndex answered it.
  t["findIndexEntry"] = [](const Json& a) {
    const Json& index = requireArg(a, "index");
    if (!index.is_array()) throw ApiArgumentError("argument index must be a list");
    auto type = lotteryTypeFromKey(textMember(a, "type").value_or(""));
    auto role = numberRoleFromKey(textMember(a, "role").value_or(""));
    std::optional<int> number = shuOfJson(requireArg(a, "number"));
    if (!type || !role || !number) return Json(nullptr);
    // Shells hold just the three fields the search needs and leave the sources empty; `at`
    // remembers where each shell stood in the caller's list.
    std::vector<NumberIndexEntry> shells;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < index.size(); ++i) {
      const Json& e = index[i];
      if (!e.is_object()) continue;
      auto et = lotteryTypeFromKey(textMember(e, "type").value_or(""));
      auto er = numberRoleFromKey(textMember(e, "role").value_or(""));
      auto en = shuOfJson(e.value("number", Json()));
      // Skipped entries make the two numberings drift apart: if entry 0 is unusable, entry 1
      // becomes shell 0 and at[0] is 1.
      if (!et || !er || !en) continue;
      shells.push_back({*et, *er, *en, {}});
      at.push_back(i);
    }
    const NumberIndexEntry* found = findIndexEntry(shells, *type, *role, *number);
    // The found pointer leads into `shells`, so subtracting data() gives its slot, and `at` turns
    // that into the caller's own entry, sources included.
    return found ? index[at[static_cast<std::size_t>(found - shells.data())]] : Json(nullptr);
  };

  t["pad2"] = [](const Json& a) { return Json(pad2(wholeArg(a, "value"))); };
  t["formatShortDate"] = [](const Json& a) { return Json(formatShortDate(recordFromJson(requireArg(a, "record")))); };
  t["formatFullDate"] = [](const Json& a) { return Json(formatFullDate(recordFromJson(requireArg(a, "record")))); };
  t["formatMonthDay"] = [](const Json& a) { return Json(formatMonthDay(textMember(a, "timestamp").value_or(""))); };
  t["formatEntered"] = [](const Json& a) { return Json(formatEntered(textMember(a, "timestamp").value_or(""))); };
  t["splitForForm"] = [](const Json& a) {
    // A missing precision counts as "minute".
    FormDateParts parts = splitForForm(textMember(a, "timestamp").value_or(""),
                                       textMember(a, "precision").value_or("minute"));
    return Json{{"date", parts.date}, {"time", parts.time}};
  };
  t["parseFormDate"] = [](const Json& a) {
    // A missing date becomes empty text, but the time is passed on as an optional, so
    // parseFormDate can tell an absent time from an empty one.
    auto answer = parseFormDate(textMember(a, "date").value_or(""), textMember(a, "time"));
    return valueOrNull(answer);
  };
}

}  // namespace veydra::core::vocabulary
