/*
 * Turns the vocabulary's answers into JSON and reads source readings and hit statuses back. The
 * writers build objects member by member, with null for an absent role, type or hit. The two
 * readers start from a default value and overwrite only what the input supports, so a bad member
 * costs that member, not the whole result. Numbers they read pass through shuOfJson, which leaves
 * the decision to the record's own number rule.
 */
#include "core/vocabulary/vocabulary_json.h"

#include "core/records/record.h"

namespace veydra::core::vocabulary {

using records::Record;

namespace {

Json numberList(const std::vector<int>& numbers) {
  Json out = Json::array();
  for (int n : numbers) out.push_back(n);
  return out;
}

// Elements that are no whole number are dropped and the rest close up, so [5,"7",9] gives {5, 9};
// a missing or non-array list gives an empty one.
std::vector<int> numbersOf(const Json& v) {
  std::vector<int> out;
  if (!v.is_array()) return out;
  for (const auto& n : v)
    if (auto i = shuOfJson(n)) out.push_back(*i);
  return out;
}

}  // namespace

Json typeKeyToJson(const std::optional<LotteryType>& type) {
  return type ? Json(std::string(lotteryTypeInfo(*type).key)) : Json(nullptr);
}

Json roleKeyToJson(const std::optional<NumberRole>& role) {
  return role ? Json(std::string(numberRoleInfo(*role).key)) : Json(nullptr);
}

Json sourceReadingToJson(const SourceReading& r) {
  Json out = Json::object();
  out["type"] = r.type;
  out["draw"] = r.draw;
  out["numbers"] = numberList(r.numbers);
  out["front"] = numberList(r.front);
  out["back"] = numberList(r.back);
  out["hitIndex"] = valueOrNull(r.hitIndex);
  out["role"] = roleKeyToJson(r.role);
  return out;
}

Json sourceReadingToJson(const std::optional<SourceReading>& reading) {
  return reading ? sourceReadingToJson(*reading) : Json(nullptr);
}

std::optional<SourceReading> sourceReadingFromJson(const Json& v) {
  // Must come first: value() below throws on anything but an object.
  if (!v.is_object()) return std::nullopt;
  SourceReading r;
  auto text = [&](const char* key) { return textMember(v, key).value_or(""); };
  r.type = text("type");
  r.draw = text("draw");
  // A missing key yields a null Json here, which numbersOf turns into an empty list.
  r.numbers = numbersOf(v.value("numbers", Json()));
  r.front = numbersOf(v.value("front", Json()));
  r.back = numbersOf(v.value("back", Json()));
  if (auto it = v.find("hitIndex"); it != v.end()) r.hitIndex = shuOfJson(*it);
  if (auto role = textMember(v, "role")) r.role = numberRoleFromKey(*role);
  return r;
}

Json hitStatusToJson(const HitStatus& status) {
  // Indexed by the numeric value of HitStatus::Kind, so the texts must keep the enum's order and a
  // new kind needs its text here.
  static constexpr const char* kKinds[] = {"miss", "role", "position"};
  Json out = Json::object();
  out["kind"] = kKinds[static_cast<int>(status.kind)];
  out["role"] = roleKeyToJson(status.role);
  out["position"] = status.kind == HitStatus::Kind::kPosition ? Json(status.position) : Json(nullptr);
  return out;
}

HitStatus hitStatusFromJson(const Json& v) {
  HitStatus status;
  if (!v.is_object()) return status;
  auto text = [&](const char* key) { return textMember(v, key).value_or(""); };
  std::string kind = text("kind");
  if (kind == "role") {
    // The kind changes only once the role is known, so an unknown key leaves the default status
    // instead of a role hit without a role.
    if (auto role = numberRoleFromKey(text("role"))) {
      status.kind = HitStatus::Kind::kRole;
      status.role = role;
    }
  } else if (kind == "position") {
    auto position = shuOfJson(v.value("position", Json()));
    // Positions count from 1: {"kind":"position","position":0} returns the default status.
    if (position && *position >= 1) {
      status.kind = HitStatus::Kind::kPosition;
      status.position = *position;
    }
  }
  return status;
}

Json drawnNumbersToJson(const std::vector<DrawnNumber>& numbers) {
  Json out = Json::array();
  for (const auto& d : numbers) {
    Json item = Json::object();
    item["n"] = d.n;
    item["text"] = d.text;
    item["hit"] = d.hit;
    item["backStart"] = d.backStart;
    out.push_back(std::move(item));
  }
  return out;
}

Json hitWordingsToJson() {
  Json roles = Json::object();
  for (const auto& r : kNumberRoles) roles[std::string(r.key)] = r.label;
  Json places = Json::object();
  for (const auto& w : kHitWordings) {
    Json place = Json::object();
    place["miss"] = w.miss;
    place["missTitle"] = w.missTitle;
    // Copied, not moved, because each place in the loop needs the same labels.
    place["role"] = roles;
    place["roleTitle"] = w.roleTitle;
    place["position"] = w.position;
    place["positionTitle"] = w.positionTitle;
    places[std::string(w.key)] = std::move(place);
  }
  // Both inner lists are pairs that start with a string, which makes this an object and not an
  // array.
  return {{"places", std::move(places)}, {"backSeparator", kBackSeparator}};
}

Json numberIndexToJson(const std::vector<NumberIndexEntry>& index, std::string_view sourceKey,
                       const std::function<Json(std::size_t record)>& sourceValue) {
  Json out = Json::array();
  for (const auto& e : index) {
    Json sources = Json::array();
    for (const auto& s : e.sources) {
      Json source = Json::object();
      // Written first, so a sourceKey of "role" or "position" would be overwritten by the two
      // members below.
      source[std::string(sourceKey)] = sourceValue(s.record);
      source["role"] = numberRoleInfo(s.role).key;
      source["position"] = s.position;
      sources.push_back(std::move(source));
    }
    Json entry = Json::object();
    entry["type"] = lotteryTypeInfo(e.type).key;
    entry["role"] = numberRoleInfo(e.role).key;
    entry["number"] = e.number;
    entry["sources"] = std::move(sources);
    out.push_back(std::move(entry));
  }
  return out;
}

Json numberIndexToJson(const std::vector<NumberIndexEntry>& index, std::span<const Json> rows) {
  // A record past the end becomes null: with two rows, record 1 gives the second row and record 2
  // gives null.
  return numberIndexToJson(index, "row",
                           [&](std::size_t record) { return record < rows.size() ? rows[record] : Json(nullptr); });
}

// Puts the value into an otherwise default Record and asks it, so the rule for a valid number
// stays in one place.
std::optional<int> shuOfJson(const Json& value) {
  Record probe;
  probe.shu = value;
  return probe.shuInteger();
}

}  // namespace veydra::core::vocabulary
