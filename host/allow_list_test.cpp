/*
 * Checks the allow-list through its public calls: a table of URLs against one fixed list, then the
 * parsing of odd entries, then the joining of further origins. The fixed list mixes comma, blank
 * and semicolon as separators and has origins with and without a port.
 */
#include "host/allow_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace veydra::host {
namespace {

struct Case {
  const char* url;
  bool admitted;
};

class AllowListTest : public ::testing::TestWithParam<Case> {};

TEST_P(AllowListTest, AdmitsOnlyPathsUnderAListedOrigin) {
  auto list = AllowList::parse("https://backup.example.com, https://b.example:8443;http://127.0.0.1:9000");
  EXPECT_EQ(list.admits(GetParam().url), GetParam().admitted) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, AllowListTest,
    ::testing::Values(Case{"https://backup.example.com/", true}, Case{"https://backup.example.com/api/x?y=1", true},
                      Case{"https://BACKUP.example.com:443/api", true}, Case{"https://backup.example.com", true},
                      Case{"https://b.example:8443/upload", true}, Case{"http://127.0.0.1:9000/x", true},
                      Case{"http://backup.example.com/", false}, Case{"https://backup.example.com:444/", false},
                      Case{"https://backup.example.com.evil.net/", false},
                      Case{"https://backup.example.com@evil.net/", false},
                      Case{"https://user:pw@backup.example.com/", false}, Case{"https://b.example/", false},
                      Case{"http://127.0.0.1:9001/", false}, Case{"ftp://backup.example.com/", false},
                      Case{"file:///etc/passwd", false}, Case{"not a url", false}, Case{"", false}),
    [](const auto& info) {
      // Test names must be unique and hold just letters, digits and underscores; the index keeps
      // them apart, as in "15_refused_not_a_url".
      std::string name = std::to_string(info.index) + (info.param.admitted ? "_admitted_" : "_refused_");
      for (char c : std::string(info.param.url)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(AllowList, EntriesThatAreNotOriginsAreDropped) {
  EXPECT_TRUE(AllowList::parse("").empty());
  EXPECT_TRUE(AllowList::parse("  ,; ").empty());
  EXPECT_TRUE(AllowList::parse("ftp://x.example, https://x.example/some/path").empty());
  // A lone slash as path still counts as an origin.
  auto list = AllowList::parse("https://x.example/");
  EXPECT_TRUE(list.admits("https://x.example/a"));
}

TEST(AllowList, AddedOriginsJoinTheListed) {
  auto list = AllowList::parse("https://x.example");
  // The blanks split "not an origin" into three entries, and each is dropped for having no scheme.
  list.add("https://127.0.0.1:8443, not an origin");
  EXPECT_TRUE(list.admits("https://x.example/a"));
  EXPECT_TRUE(list.admits("https://127.0.0.1:8443/kqp-backup/upload/v1.1.0/pc"));
  EXPECT_FALSE(list.admits("https://127.0.0.1:8444/kqp-backup/"));
  // Adding nothing keeps the list as it was, and http stays refused on a host and port listed for
  // https.
  list.add("");
  EXPECT_FALSE(list.admits("http://127.0.0.1:8443/"));
}

}  // namespace
}  // namespace veydra::host
