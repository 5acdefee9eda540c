#include "host/request_body.h"

namespace veydra::host {

std::optional<std::string> readWholeStream(GInputStream* stream, std::string& error) {
  std::string body;
  if (!stream) return body;
  char chunk[65536];
  for (;;) {
    GError* e = nullptr;
    gssize n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, &e);
    if (n < 0) {
      error = e ? e->message : "unknown error";
      if (e) g_error_free(e);
      return std::nullopt;
    }
    if (n == 0) return body;
    body.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace veydra::host
