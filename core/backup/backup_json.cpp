/*
 * Converts the backup structs to and from JSON through the to_json and from_json hooks that
 * nlohmann finds by argument-dependent lookup, so they must stay in the structs' namespace.
 * Reading a stored state forgives bad members, while reading a patch throws on them. In a patch
 * the outer optional says whether a member is set and the inner one holds its text or null.
 */
#include "core/backup/backup_json.h"

#include <stdexcept>

namespace veydra::core::backup {
namespace {

Json textOrNull(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

// Null is not a string, so it leaves `into` untouched, just as an absent member does.
void readText(const Json& json, const char* name, std::optional<std::string>& into) {
  auto it = json.find(name);
  if (it != json.end() && it->is_string()) into = it->get<std::string>();
}

void readPatchText(const Json& json, const char* name, std::optional<std::optional<std::string>>& into) {
  auto it = json.find(name);
  if (it == json.end()) return;
  if (it->is_null()) {
    // Assigning std::nullopt here would empty the outer optional and mean "leave as it is". The
    // typed empty optional keeps the outer one set, so {"lastError":null} makes layOver clear the
    // error.
    into = std::optional<std::string>{};
  } else if (it->is_string()) {
    into = std::optional<std::string>{it->get<std::string>()};
  } else {
    throw std::invalid_argument(std::string(name) + " must be a text or null");
  }
}

}  // namespace

void to_json(Json& json, const BackupState& s) {
  json = Json{{"lastSuccessAt", textOrNull(s.lastSuccessAt)},
              {"lastAttemptAt", textOrNull(s.lastAttemptAt)},
              {"lastError", textOrNull(s.lastError)},
              {"lastName", textOrNull(s.lastName)},
              {"successCount", s.successCount}};
}

void from_json(const Json& json, BackupState& s) {
  // Starts from the defaults so that nothing already in `s` survives a partial or unusable text.
  s = BackupState{};
  if (!json.is_object()) return;
  readText(json, "lastSuccessAt", s.lastSuccessAt);
  readText(json, "lastAttemptAt", s.lastAttemptAt);
  readText(json, "lastError", s.lastError);
  readText(json, "lastName", s.lastName);
  auto count = json.find("successCount");
  // A count is a whole number ≥ 0; anything else (text, fraction, negative)
  // would only grow into nonsense on the next success.
  if (count != json.end() && count->is_number_integer() && count->get<std::int64_t>() >= 0)
    s.successCount = count->get<std::int64_t>();
  else if (count != json.end() && count->is_number_float()) {
    double d = count->get<double>();
    // The range is tested before the cast because converting a double outside int64 is undefined.
    // 3.0 passes and is stored as 3; 2.5 becomes 2 in the cast, no longer equals itself and leaves
    // the count at 0.
    if (d >= 0 && d < 9.0e15 && d == static_cast<double>(static_cast<std::int64_t>(d)))
      s.successCount = static_cast<std::int64_t>(d);
  }
}

void to_json(Json& json, const BackupStatePatch& p) {
  json = Json::object();
  // The test looks at the outer optional only, so a cleared member is written as null and an unset
  // one is left out. An empty patch gives {}.
  if (p.lastSuccessAt) json["lastSuccessAt"] = textOrNull(*p.lastSuccessAt);
  if (p.lastAttemptAt) json["lastAttemptAt"] = textOrNull(*p.lastAttemptAt);
  if (p.lastError) json["lastError"] = textOrNull(*p.lastError);
  if (p.lastName) json["lastName"] = textOrNull(*p.lastName);
  if (p.successCount) json["successCount"] = *p.successCount;
}

void from_json(const Json& json, BackupStatePatch& p) {
  p = BackupStatePatch{};
  if (!json.is_object()) throw std::invalid_argument("patch must be an object");
  readPatchText(json, "lastSuccessAt", p.lastSuccessAt);
  readPatchText(json, "lastAttemptAt", p.lastAttemptAt);
  readPatchText(json, "lastError", p.lastError);
  readPatchText(json, "lastName", p.lastName);
  if (auto it = json.find("successCount"); it != json.end()) {
    // Stricter than the stored state: 3.0 is a float to nlohmann and throws here, as does null.
    if (!it->is_number_integer()) throw std::invalid_argument("successCount must be a whole number");
    p.successCount = it->get<std::int64_t>();
  }
}

void to_json(Json& json, const ScheduleDecision& d) {
  json = Json{{"run", d.run}};
  if (!d.run) json["reason"] = d.reason;
}

}  // namespace veydra::core::backup
