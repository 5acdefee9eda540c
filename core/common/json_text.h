// The one reading of JSON text: what JavaScript's JSON.parse accepts, and
// nothing else. The interface reads store files with JSON.parse, so the
// host's save check, the doctor and the import validator must take exactly
// the texts it takes, or a file one of them calls sound is lost by another.
//
//   jsonTextProblem("[1]") == ""
//   jsonTextProblem("\"\\ud800\"") == ""            (a lone surrogate escape is grammar)
//   jsonTextProblem("1e400") == ""                  (JSON.parse reads Infinity)
//   jsonTextProblem(std::string("123\0", 4))
//     == "parse error at line 1, column 4: unexpected character U+0000 after the JSON value"
//   jsonTextProblem("\xEF\xBB\xBF{}")               (refused: JSON.parse does not skip a mark)
//
// Grammar of RFC 8259 over strictly valid UTF-8: white space is space, tab,
// line feed and carriage return only; control characters must be escaped in
// texts; any depth (the reader keeps its nesting on the heap). Places are
// counted in bytes from 1, the end of the text being one past its last byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/json.h"

namespace veydra::core {

// Empty when JSON.parse would accept `text`, else a message naming the line
// and column of the first fault.
std::string jsonTextProblem(std::string_view text);

// The value of `text` as JSON.parse builds it, or nullopt with `*error` set
// to jsonTextProblem's message (or the depth refusal). Differences forced by
// the value type: a lone surrogate escape becomes U+FFFD; a number beyond
// double range is an infinity (written back as null, as JSON.stringify does);
// a later duplicate key replaces the earlier value in the earlier place.
// Deeper than `maxDepth` (0: no limit) is refused.
std::optional<Json> readJsonText(std::string_view text, std::string* error, std::size_t maxDepth);

}  // namespace veydra::core
