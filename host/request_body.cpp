#include "host/request_body.h"

#include <algorithm>

namespace veydra::host {

std::optional<std::string> readWholeStream(GInputStream* stream, std::string& error, std::optional<size_t> expected) {
  std::string body;
  if (!stream) return body;
  // An announced length only sizes the buffer; a wrong one costs a regrowth,
  // never bytes. One byte more than told, so the read that finds the end
  // needs no growth.
  auto grow = [&body](size_t size) {
    body.reserve(size + kReadablePast);
    body.resize(size);
  };
  grow(std::min<size_t>(expected.value_or(65535), size_t{1} << 30) + 1);
  size_t used = 0;
  for (;;) {
    if (used == body.size()) grow(body.size() * 2);
    GError* e = nullptr;
    gssize n = g_input_stream_read(stream, body.data() + used, body.size() - used, nullptr, &e);
    if (n < 0) {
      error = e ? e->message : "unknown error";
      if (e) g_error_free(e);
      return std::nullopt;
    }
    if (n == 0) {
      body.resize(used);  // keeps the capacity, and with it the room past the text
      return body;
    }
    used += static_cast<size_t>(n);
  }
}

}  // namespace veydra::host
