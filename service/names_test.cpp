/*
 * Runs each sample text through three name checks at once, so a form meant for one is also shown
 * to pass or fail the others, then covers platforms, base paths and built backup names. The last
 * test feeds a generated name back into isFileName, which ties the builder to the checker.
 */
#include "service/names.h"

#include <gtest/gtest.h>

namespace veydra::service {
namespace {

struct NameCase {
  std::string text;
  bool fileName, version, holder;
};

TEST(Names, EachCheckTakesOnlyItsOwnForm) {
  // The row with a NUL byte gives its length, since a plain literal would end at the zero and
  // leave just "a", a valid name.
  const NameCase cases[] = {
      {"backup-v1_1_0-pc-20261206-120000123", true, false, true},  // too long for a version
      {"notes_2026", true, true, true},
      {"v1.1.0", false, true, true},
      {"V2.0-beta.1", false, true, true},
      {"..", false, false, true},
      {"v1/../x", false, false, true},
      {"a/b", false, false, true},
      {"a%2Fb", false, false, true},
      {std::string("a\0b", 3), false, false, false},
      {"", false, false, false},
      {std::string(64, 'a'), true, false, true},
      {std::string(65, 'a'), false, false, false},
      {"名字", false, false, true},
      {"张三#1a2b", false, false, true},
      {"a b", false, false, true},
      {"v", true, false, true},
      {".v1", false, false, true},
      {"v1..2", false, false, true},
      {"line\nbreak", false, false, false},
      {"\xff\xfe", false, false, false},
      {"\xc0\xaf", false, false, false},      // overlong "/"
      {"\xed\xa0\x80", false, false, false},  // a surrogate
      {"   ", false, false, false},
  };
  for (const auto& c : cases) {
    // One row makes three checks, so a failure needs the text beside it to be traced.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isFileName(c.text), c.fileName);
    EXPECT_EQ(isVersionSegment(c.text), c.version);
    EXPECT_EQ(isHolder(c.text), c.holder);
  }
}

TEST(Names, PlatformIsPcOrApp) {
  EXPECT_TRUE(isPlatformSegment("pc"));
  EXPECT_TRUE(isPlatformSegment("app"));
  for (const char* bad : {"PC", "", "pc/", "web", "pc "}) EXPECT_FALSE(isPlatformSegment(bad)) << bad;
}

TEST(Names, BasePaths) {
  for (const char* good : {"", "/kqp-backup", "/a/b_c"}) EXPECT_TRUE(isBasePath(good)) << good;
  for (const char* bad : {"/", "kqp", "/kqp/", "//kqp", "/a//b", "/a.b", "/a(b", "/a b"})
    EXPECT_FALSE(isBasePath(bad)) << bad;
}

TEST(Names, BackupNamesAreFileNames) {
  EXPECT_EQ(backupFileName("v1.1.0", "pc", 1796558400123), "backup-v1_1_0-pc-20261206-120000123");
  EXPECT_EQ(backupFileName("v1.1.0", "app", 1796558400123, 2), "backup-v1_1_0-app-20261206-120000123-2");
  // Thirty-two nines give 62 characters and "-17" adds three, one over the limit, so this reaches
  // the cut; the suffix must survive whole.
  std::string longest = backupFileName(std::string(32, '9'), "app", 1796558400123, 17);
  EXPECT_EQ(longest.size(), 64u);
  EXPECT_TRUE(isFileName(longest));
  EXPECT_EQ(longest.substr(longest.size() - 3), "-17");
}

}  // namespace
}  // namespace veydra::service
