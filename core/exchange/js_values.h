// How JavaScript sees a parsed JSON value where the import's messages and
// checks depend on it: String(value), Number(text), and the order in which an
// object's members are visited.
//
//   jsString(Json::parse("[1,null,\"a\"]")) == "1,,a";  jsString(Json::object()) == "[object Object]"
//   jsNumberOfText(" 0x10 ") == 16;  std::isnan(jsNumberOfText("1,5"))
//   memberOrder({"b":1,"2":2,"1":3}) visits "1", "2", "b"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/json.h"

namespace veydra::core::exchange {

std::string jsString(const Json& value);

// Number(text): blanks around, "" is 0, decimal with exponent, Infinity,
// 0x / 0o / 0b integers; NaN for anything else.
double jsNumberOfText(std::string_view text);

// The member iterators of `object` in JavaScript's property order: names
// that are array indices (canonical decimal below 2^32 - 1) first, ascending,
// then the others in the order they were first written.
std::vector<Json::const_iterator> memberOrder(const Json& object);

}  // namespace veydra::core::exchange
