// The canonical JSON text of a value: no white space, object members ordered by
// the code points of their keys, numbers in the shortest form that reads back
// as the same double (as JavaScript writes them). It is the input of the
// knowledge base's content digest, so two equal values always give equal text.
//
//   canonicalJson(Json::parse(R"({"b":1,"a":[true,null]})")).value == R"({"a":[true,null],"b":1})"
//   canonicalJson(Json(std::nan(""))).error == "canonicalJson 不支持非有限数值"
//
// Values of any depth are written without recursion.
#pragma once

#include <string>
#include <string_view>

#include "core/common/json.h"
#include "core/common/result.h"

namespace veydra::core::knowledge {

inline constexpr std::string_view kCanonicalNotFinite = "canonicalJson 不支持非有限数值";
inline constexpr std::string_view kCanonicalUnsupportedPrefix = "canonicalJson 不支持的类型：";

// Member key that marks a value JSON text cannot carry, sent by the interface:
// {"\u0000canonicalJson":"nonfinite"} for NaN and the infinities,
// {"\u0000canonicalJson":"string","units":[…]} for a text with lone surrogates
// (its UTF-16 units), {"\u0000canonicalJson":"object","members":[[key,value],…]}
// for an object with such a key (the key a text or a string marker), and
// {"\u0000canonicalJson":"<kind>"} for any other kind.
inline constexpr std::string_view kCanonicalForeignKey = std::string_view("\0canonicalJson", 14);

// Answers the canonical text of `value`, or the refusal message for a
// non-finite number or a value of another kind. With `foreignMarkers` the
// objects holding kCanonicalForeignKey are read as the markers above.
Result<std::string> canonicalJson(const Json& value, bool foreignMarkers = false);

// The same for a JSON text, read as JSON.parse reads it (lone-surrogate escapes
// included): the parser's message when it does not parse.
Result<std::string> canonicalJsonOfText(std::string_view text);

// JavaScript's Number::toString of a finite double (1, 1.2, 1e+21, 1e-7, 0 for -0).
std::string javascriptNumberText(double value);

}  // namespace veydra::core::knowledge
