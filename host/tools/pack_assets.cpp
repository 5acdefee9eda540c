// Build step: compresses every file under a folder with Brotli and writes a
// C++ source holding them as arrays, with their paths, types and sizes.
//
//   veydra_pack_assets ui/dist embedded_assets.cpp
//
// The output is rewritten only when its content changes, so an unchanged
// interface build does not relink the host.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string mimeFor(const fs::path& p) {
  static const std::pair<const char*, const char*> kTypes[] = {{".html", "text/html; charset=utf-8"},
                                                               {".js", "text/javascript; charset=utf-8"},
                                                               {".mjs", "text/javascript; charset=utf-8"},
                                                               {".css", "text/css; charset=utf-8"},
                                                               {".json", "application/json"},
                                                               {".wasm", "application/wasm"},
                                                               {".svg", "image/svg+xml"},
                                                               {".png", "image/png"},
                                                               {".jpg", "image/jpeg"},
                                                               {".jpeg", "image/jpeg"},
                                                               {".webp", "image/webp"},
                                                               {".ico", "image/x-icon"},
                                                               {".woff2", "font/woff2"},
                                                               {".woff", "font/woff"},
                                                               {".txt", "text/plain; charset=utf-8"},
                                                               {".map", "application/json"}};
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (auto [e, t] : kTypes)
    if (ext == e) return t;
  return "application/octet-stream";
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  fs::path root = argv[1];
  if (!fs::is_directory(root)) {
    std::fprintf(stderr, "%s is not a folder: build the interface first (npm run build)\n", argv[1]);
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "%s holds no files\n", argv[1]);
    return 1;
  }

  std::ostringstream out;
  out << "// Generated from the interface build; do not edit.\n#include \"host/assets.h\"\n\n"
         "namespace veydra::host {\nnamespace {\n";
  std::ostringstream table;
  int index = 0;
  for (const auto& file : files) {
    std::string raw = readAll(file);
    size_t size = BrotliEncoderMaxCompressedSize(raw.size());
    if (size == 0) size = raw.size() + 1024;
    std::string packed(size, '\0');
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                               reinterpret_cast<const uint8_t*>(raw.data()), &size,
                               reinterpret_cast<uint8_t*>(packed.data()))) {
      std::fprintf(stderr, "cannot compress %s\n", file.c_str());
      return 1;
    }
    packed.resize(size);
    out << "const unsigned char kData" << index << "[] = {";
    for (size_t i = 0; i < packed.size(); ++i) {
      if (i % 24 == 0) out << "\n ";
      out << static_cast<unsigned>(static_cast<unsigned char>(packed[i])) << ',';
    }
    out << "\n};\n";
    std::string urlPath = "/" + fs::relative(file, root).generic_string();
    table << "    {" << quoted(urlPath) << ", " << quoted(mimeFor(file)) << ", kData" << index << ", " << packed.size()
          << ", " << raw.size() << "},\n";
    ++index;
  }
  out << "const EmbeddedAsset kAssets[] = {\n"
      << table.str() << "};\n}  // namespace\n\n"
      << "std::span<const EmbeddedAsset> embeddedAssets() { return kAssets; }\n\n"
      << "}  // namespace veydra::host\n";

  std::string text = out.str();
  fs::path target = argv[2];
  if (fs::exists(target) && readAll(target) == text) return 0;
  std::ofstream(target, std::ios::binary | std::ios::trunc) << text;
  return 0;
}
