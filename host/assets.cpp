#include "host/assets.h"

#include <brotli/decode.h>

namespace veydra::host {

const EmbeddedAsset* findAsset(std::string_view path) {
  if (path.empty() || path == "/") path = "/index.html";
  for (const auto& asset : embeddedAssets())
    if (asset.path == path) return &asset;
  return nullptr;
}

std::optional<std::string> decompressAsset(const EmbeddedAsset& asset) {
  std::string out(asset.rawSize, '\0');
  size_t size = out.size();
  // WebKit does not decode Content-Encoding on a custom scheme, so the host
  // answers with the plain bytes.
  auto r = BrotliDecoderDecompress(asset.size, asset.data, &size, reinterpret_cast<uint8_t*>(out.data()));
  if (r != BROTLI_DECODER_RESULT_SUCCESS || size != asset.rawSize) return std::nullopt;
  return out;
}

}  // namespace veydra::host
