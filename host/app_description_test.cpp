/*
 * Tests the start-up description and the interface files embedded in this very build, so the
 * results depend on what was built in. The asset tests look entries up by path or walk the whole
 * table, then decompress them and compare with the recorded size and type.
 */
#include "host/app_description.h"

#include <gtest/gtest.h>

#include "host/assets.h"

namespace veydra::host {
namespace {

TEST(AppDescription, IsBuiltOnAThreadWithAnEightMebibyteStack) {
  auto d = buildOnStartupThread();
  // Stops the test here on failure, before d.value is dereferenced.
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_GE(d.value->startupStackBytes, kStartupStackBytes);
  EXPECT_EQ(d.value->window.label, "main");
  EXPECT_EQ(d.value->window.title, "Veydra");
  EXPECT_EQ(d.value->description, "Veydra · 术数记录与查证");
  EXPECT_GT(d.value->assetCount, 0u);
}

TEST(EmbeddedAssets, EveryFileDecompressesToItsRecordedSize) {
  ASSERT_NE(findAsset("/"), nullptr);
  // Compares addresses: both paths must lead to the same table entry.
  EXPECT_EQ(findAsset("/"), findAsset("/index.html"));
  EXPECT_EQ(findAsset("/missing.js"), nullptr);
  for (const auto& asset : embeddedAssets()) {
    auto bytes = decompressAsset(asset);
    ASSERT_TRUE(bytes) << asset.path;
    EXPECT_EQ(bytes->size(), asset.rawSize) << asset.path;
    EXPECT_FALSE(asset.mime.empty());
  }
  // Dereferenced without a check of its own, as the loop above has already decompressed every
  // entry, this one included.
  auto index = decompressAsset(*findAsset("/index.html"));
  EXPECT_NE(index->find("<html"), std::string::npos);
  EXPECT_EQ(findAsset("/index.html")->mime, "text/html; charset=utf-8");
}

// The interface compiles the core while its bytes stream in, which WebKit does
// only for this type; the private scheme sends the type the table holds.
TEST(EmbeddedAssets, TheCoreBinaryIsServedAsWebAssembly) {
  size_t scripts = 0;
  size_t binaries = 0;
  for (const auto& asset : embeddedAssets()) {
    if (asset.path.starts_with("/assets/") && asset.path.ends_with(".js")) ++scripts;
    if (!asset.path.ends_with(".wasm")) continue;
    ++binaries;
    EXPECT_EQ(asset.mime, "application/wasm") << asset.path;
    auto bytes = decompressAsset(asset);
    ASSERT_TRUE(bytes) << asset.path;
    // The length is explicit because the text begins with a zero byte, where a plain C string
    // would end.
    EXPECT_EQ(bytes->substr(0, 4), std::string("\0asm", 4)) << asset.path;
  }
  // The stand-in page of a tree built without the interface has neither.
  if (scripts > 0) {
    EXPECT_EQ(binaries, 1u);
  }
}

TEST(EmbeddedAssets, DamagedDataIsRefused) {
  const EmbeddedAsset& real = *findAsset("/index.html");
  // Half of the compressed bytes with the full rawSize kept, so the decoder runs out of input. The
  // string must outlive cut, which only points into it.
  std::string broken(reinterpret_cast<const char*>(real.data), real.size / 2);
  EmbeddedAsset cut{real.path, real.mime, reinterpret_cast<const unsigned char*>(broken.data()), broken.size(),
                    real.rawSize};
  EXPECT_FALSE(decompressAsset(cut));
}

}  // namespace
}  // namespace veydra::host
