// Tags are created only by name: an existing tag of exactly the same name is
// reused, so names stay unique without a check of their own.
//
//   auto plan = planTagsByName({Tag{"tag.a", "a", "", {}}}, {"a", " a ", "", "b", "b"},
//                              "2026-01-01T00:00:00.000Z", {"tag.new1", "tag.new2"});
//   plan.ids == {{"a","tag.a"},{"b","tag.new1"}};  plan.created.size() == 1
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/records/record.h"

namespace veydra::core::records {

struct TagPlan {
  // Each given non-empty trimmed name with its tag id, in the order first given.
  std::vector<std::pair<std::string, std::string>> ids;
  // The new tags, to be stored in one write.
  std::vector<Tag> created;
};

// `existing` is the stored tag list; `names` the caller's list. New tags take
// ids from `newIds` in turn; throws std::invalid_argument when there are not
// enough of them.
TagPlan planTagsByName(const std::vector<Tag>& existing, const std::vector<std::string>& names, std::string_view nowIso,
                       const std::vector<std::string>& newIds);

}  // namespace veydra::core::records
