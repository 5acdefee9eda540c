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

std::vector<int> numbersOf(const Json& v) {
  std::vector<int> out;
  if (!v.is_array()) return out;
  for (const auto& n : v)
    if (auto i = shuOfJson(n)) out.push_back(*i);
  return out;
}

}  // namespace

Json sourceReadingToJson(const SourceReading& r) {
  Json out = Json::object();
  out["type"] = r.type;
  out["draw"] = r.draw;
  out["numbers"] = numberList(r.numbers);
  out["front"] = numberList(r.front);
  out["back"] = numberList(r.back);
  out["hitIndex"] = r.hitIndex ? Json(*r.hitIndex) : Json(nullptr);
  out["role"] = r.role ? Json(std::string(numberRoleInfo(*r.role).key)) : Json(nullptr);
  return out;
}

Json sourceReadingToJson(const std::optional<SourceReading>& reading) {
  return reading ? sourceReadingToJson(*reading) : Json(nullptr);
}

std::optional<SourceReading> sourceReadingFromJson(const Json& v) {
  if (!v.is_object()) return std::nullopt;
  SourceReading r;
  auto text = [&](const char* key) {
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  r.type = text("type");
  r.draw = text("draw");
  r.numbers = numbersOf(v.value("numbers", Json()));
  r.front = numbersOf(v.value("front", Json()));
  r.back = numbersOf(v.value("back", Json()));
  if (auto it = v.find("hitIndex"); it != v.end()) r.hitIndex = shuOfJson(*it);
  if (auto it = v.find("role"); it != v.end() && it->is_string()) r.role = numberRoleFromKey(it->get<std::string>());
  return r;
}

Json numberIndexToJson(const std::vector<NumberIndexEntry>& index, std::span<const Json> rows) {
  Json out = Json::array();
  for (const auto& e : index) {
    Json sources = Json::array();
    for (const auto& s : e.sources) {
      Json source = Json::object();
      source["row"] = s.record < rows.size() ? rows[s.record] : Json(nullptr);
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

std::optional<int> shuOfJson(const Json& value) {
  Record probe;
  probe.shu = value;
  return probe.shuInteger();
}

}  // namespace veydra::core::vocabulary
