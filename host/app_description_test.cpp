/*
 * Checks the start-up description and the embedded interface files against what the build really
 * put into the program. The damaged case is made from a real file cut short.
 */
#include "host/app_description.h"

#include <gtest/gtest.h>

#include "host/assets.h"

namespace veydra::host {
namespace {

TEST(AppDescription, IsBuiltOnAThreadWithAnEightMebibyteStack) {
  auto d = buildOnStartupThread();
  ASSERT_TRUE(d.ok) << d.error;
  // At least, not equal: the system may give a thread more stack than it asked for.
  EXPECT_GE(d.value->startupStackBytes, kStartupStackBytes);
  EXPECT_EQ(d.value->window.label, "main");
  EXPECT_EQ(d.value->window.title, "Veydra");
  EXPECT_EQ(d.value->description, "Veydra · 术数记录与查证");
  EXPECT_GT(d.value->assetCount, 0u);
}

TEST(EmbeddedAssets, EveryFileDecompressesToItsRecordedSize) {
  ASSERT_NE(findAsset("/"), nullptr);
  // Compares pointers, so both paths must lead to the same table entry.
  EXPECT_EQ(findAsset("/"), findAsset("/index.html"));
  EXPECT_EQ(findAsset("/missing.js"), nullptr);
  for (const auto& asset : embeddedAssets()) {
    auto bytes = decompressAsset(asset);
    ASSERT_TRUE(bytes) << asset.path;
    EXPECT_EQ(bytes->size(), asset.rawSize) << asset.path;
    EXPECT_FALSE(asset.mime.empty());
  }
  auto index = decompressAsset(*findAsset("/index.html"));
  EXPECT_NE(index->find("<html"), std::string::npos);
  EXPECT_EQ(findAsset("/index.html")->mime, "text/html; charset=utf-8");
}

TEST(EmbeddedAssets, DamagedDataIsRefused) {
  const EmbeddedAsset& real = *findAsset("/index.html");
  // Keeps half of the compressed bytes but the full rawSize, so decoding runs out of input; `cut`
  // only points into `broken`.
  std::string broken(reinterpret_cast<const char*>(real.data), real.size / 2);
  EmbeddedAsset cut{real.path, real.mime, reinterpret_cast<const unsigned char*>(broken.data()), broken.size(),
                    real.rawSize};
  EXPECT_FALSE(decompressAsset(cut));
}

}  // namespace
}  // namespace veydra::host
