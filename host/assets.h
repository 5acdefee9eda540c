// The interface files built into the executable, each compressed with Brotli,
// served by path from the private scheme.
//
//   const EmbeddedAsset* a = findAsset("/index.html");
//   a->mime == "text/html; charset=utf-8";  decompressAsset(*a) → the file's bytes
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veydra::host {

struct EmbeddedAsset {
  std::string_view path;  // "/index.html", "/assets/index-1a2b.js"
  std::string_view mime;
  const unsigned char* data;
  size_t size;     // compressed
  size_t rawSize;  // after decompression
};

// Generated at build time from the interface's production build.
std::span<const EmbeddedAsset> embeddedAssets();

// The asset for a request path; "/" and "" mean "/index.html". Null when absent.
const EmbeddedAsset* findAsset(std::string_view path);

// The file's bytes, or nullopt when the compressed data is damaged.
std::optional<std::string> decompressAsset(const EmbeddedAsset& asset);

}  // namespace veydra::host
