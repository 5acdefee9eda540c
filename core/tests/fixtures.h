// Loads the JSON fixture tables shared with the interface's tests.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/common/json.h"

namespace veydra::core::testing {

inline Json loadFixture(const std::string& name) {
  std::ifstream in(std::string(VEYDRA_FIXTURE_DIR) + "/" + name);
  if (!in) throw std::runtime_error("missing fixture " + name);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return Json::parse(buffer.str());
}

}  // namespace veydra::core::testing
