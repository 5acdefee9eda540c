// The backup rules' structs as JSON, for the stored state text and the named
// operations. Member names are those of the stored state.
#pragma once

#include "core/backup/backup_state.h"
#include "core/backup/schedule.h"
#include "core/common/json.h"

namespace veydra::core::backup {

// The five members in their fixed order.
void to_json(Json& json, const BackupState& state);
// Lenient: a member absent or of the wrong type keeps its default; a value
// that is not an object gives the defaults.
void from_json(const Json& json, BackupState& state);

// Only the members the patch sets; a cleared text member is null.
void to_json(Json& json, const BackupStatePatch& patch);
// A member present (null included) is set; wrong types throw, as a patch comes
// from our own code and a bad one is a fault of the caller.
void from_json(const Json& json, BackupStatePatch& patch);

void to_json(Json& json, const ScheduleDecision& decision);

}  // namespace veydra::core::backup
