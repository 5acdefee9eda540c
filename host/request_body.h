// Reading the body of a request to the private scheme (the large texts of
// save_store and write_text_file travel that way). A body that cannot be read
// to its end is a failure, never a shorter text.
//
//   std::string error;
//   auto body = readWholeStream(stream, error);   // the bytes, or nullopt and error
//   body && *body == "{\"format\":...}"
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

namespace veydra::host {

// Reads `stream` (may be null: an empty body) to its end; does not take or drop
// the caller's reference.
std::optional<std::string> readWholeStream(GInputStream* stream, std::string& error);

}  // namespace veydra::host
