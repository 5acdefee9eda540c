// Reading the body of a request to the private scheme (the large texts of
// save_store and write_text_file travel that way). A body that cannot be read
// to its end is a failure, never a shorter text.
//
//   std::string error;
//   auto body = readWholeStream(stream, error, contentLength);   // the bytes, or nullopt and error
//   body && *body == "{\"format\":...}"
//
// With the expected length the bytes are read straight into one buffer of
// that size (and kReadablePast bytes more, so the JSON check reads the text
// in place); a body longer or shorter than told still arrives whole.
#pragma once

#include <gio/gio.h>

#include <cstddef>
#include <optional>
#include <string>

namespace veydra::host {

inline constexpr size_t kReadablePast = 64;

// Reads `stream` (may be null: an empty body) to its end; does not take or drop
// the caller's reference. `expected`: the announced length, when there is one.
std::optional<std::string> readWholeStream(GInputStream* stream, std::string& error,
                                           std::optional<size_t> expected = std::nullopt);

}  // namespace veydra::host
