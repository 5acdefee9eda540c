// Loads the JSON fixture tables shared with the interface's tests.
#pragma once

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.h"

namespace veydra::core::testing {

inline Json loadFixture(const std::string& name) {
  std::ifstream in(std::string(VEYDRA_FIXTURE_DIR) + "/" + name);
  if (!in) throw std::runtime_error("missing fixture " + name);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return Json::parse(buffer.str());
}

// The one expansion rule, the same as the Vitest runner's:
//   {"$repeat": [[text, times], …]} → the texts repeated and joined
//   {"$number": "NaN" | "Infinity" | "-Infinity"} → that number
// everywhere inside `args`; every other value stands as written.
inline Json expandArgs(const Json& value) {
  if (value.is_object() && value.size() == 1) {
    const std::string& key = value.begin().key();
    const Json& inner = value.begin().value();
    if (key == "$repeat") {
      std::string text;
      for (const Json& part : inner)
        for (int i = 0; i < part.at(1).get<int>(); ++i) text += part.at(0).get<std::string>();
      return text;
    }
    if (key == "$number") {
      const std::string name = inner.get<std::string>();
      if (name == "NaN") return std::numeric_limits<double>::quiet_NaN();
      if (name == "Infinity") return std::numeric_limits<double>::infinity();
      if (name == "-Infinity") return -std::numeric_limits<double>::infinity();
      throw std::invalid_argument("unknown $number " + name);
    }
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto& [key, inner] : value.items()) out[key] = expandArgs(inner);
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& inner : value) out.push_back(expandArgs(inner));
    return out;
  }
  return value;
}

// The cases of one table that call `op`, in file order.
inline std::vector<Json> casesOf(const std::string& name, std::string_view op) {
  const Json table = loadFixture(name);
  std::vector<Json> out;
  for (const Json& c : table.at("cases"))
    if (c.at("op").get<std::string>() == op) out.push_back(c);
  return out;
}

// Sets TZ for the life of the object; the C library reads it again at tzset().
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace veydra::core::testing
