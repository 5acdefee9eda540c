/*
 * Maps wanted tag names to ids by looking them up in the stored tags, and builds a new row for
 * each name not found. Nothing is stored here; the caller gets the plan.
 */
#include "core/records/tag_names.h"

#include <map>
#include <stdexcept>

#include "core/common/utf.h"
#include "core/records/record.h"

namespace veydra::core::records {

TagPlan planTagsByName(const Json& existing, const Json& names, std::string_view nowIso,
                       const std::vector<std::string>& newIds) {
  std::map<std::string, std::string, std::less<>> byName;
  if (existing.is_array())
    for (const auto& row : existing) {
      Tag t = tagFromJson(row);
      // If two stored rows share a name, the later row's id wins.
      byName[t.name] = t.id;
    }
  TagPlan plan;
  std::map<std::string, bool, std::less<>> answered;
  std::size_t used = 0;
  if (!names.is_array()) return plan;
  for (const auto& given : names) {
    if (!given.is_string()) continue;
    std::string name = trimJs(given.get<std::string>());
    if (name.empty()) continue;
    auto it = byName.find(name);
    if (it == byName.end()) {
      // Throwing abandons the whole plan, so no partly filled one reaches the caller.
      if (used >= newIds.size()) throw std::invalid_argument("not enough new tag ids");
      Tag t{newIds[used++], name, std::string(nowIso), {}};
      plan.created.push_back(tagToJson(t));
      // Registering the new tag lets a second "b" find it instead of using up another id.
      it = byName.emplace(name, t.id).first;
    }
    if (!answered[name]) {
      answered[name] = true;
      plan.ids.emplace_back(name, it->second);
    }
  }
  return plan;
}

}  // namespace veydra::core::records
