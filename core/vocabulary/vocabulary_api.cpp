// The vocabulary rules by name, for the interface and the fixture tables.
#include "core/api/api.h"

namespace veydra::core {

void registerVocabularyApi(ApiTable&) {}

}  // namespace veydra::core
