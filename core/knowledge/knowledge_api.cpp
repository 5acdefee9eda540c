// The knowledge rules by name, for the interface and the fixture tables.
#include "core/api/api.h"

namespace veydra::core {

void registerKnowledgeApi(ApiTable&) {}

}  // namespace veydra::core
