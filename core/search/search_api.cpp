// The search rules by name, for the interface and the fixture tables.
#include "core/api/api.h"

namespace veydra::core {

void registerSearchApi(ApiTable&) {}

}  // namespace veydra::core
