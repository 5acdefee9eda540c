/*
 * Matches given names to stored tags and plans the missing ones, storing nothing itself.
 */
#include "core/records/tag_names.h"

#include <map>
#include <stdexcept>

#include "core/common/utf.h"

namespace veydra::core::records {

TagPlan planTagsByName(const std::vector<Tag>& existing, const std::vector<std::string>& names, std::string_view nowIso,
                       const std::vector<std::string>& newIds) {
  std::map<std::string, std::string, std::less<>> byName;
  // If stored tags share a name, the last one's id wins.
  for (const Tag& t : existing) byName[t.name] = t.id;
  TagPlan plan;
  std::map<std::string, bool, std::less<>> answered;
  std::size_t used = 0;
  for (const std::string& given : names) {
    std::string name = trimJs(given);
    if (name.empty()) continue;
    auto it = byName.find(name);
    if (it == byName.end()) {
      // Thrown before a plan is returned, so the caller never holds half of one.
      if (used >= newIds.size()) throw std::invalid_argument("not enough new tag ids");
      // Entered at once, so a second "b" in the same call finds this id and uses up no other.
      it = byName.emplace(name, newIds[used]).first;
      plan.created.push_back(Tag{newIds[used++], name, std::string(nowIso), {}});
    }
    if (!answered[name]) {
      answered[name] = true;
      plan.ids.emplace_back(name, it->second);
    }
  }
  return plan;
}

}  // namespace veydra::core::records
