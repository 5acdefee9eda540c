// The origins the HTTP client may reach, fixed at build time. An origin
// admits every path under it ("<origin>/*"); scheme, host and port must match
// exactly, and a URL carrying user credentials is never admitted.
//
//   AllowList list = AllowList::parse("https://backup.example.com, https://b.example:8443");
//   list.admits("https://backup.example.com/api/latest")   == true
//   list.admits("https://backup.example.com.evil.net/")    == false
//   list.admits("http://backup.example.com/")              == false
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veydra::host {

class AllowList {
 public:
  // Origins separated by commas, blanks or semicolons; entries that are not an
  // http(s) origin are dropped.
  static AllowList parse(std::string_view origins);
  // Admits the origins of `origins` (same form as parse) as well.
  void add(std::string_view origins);
  bool admits(std::string_view url) const;
  bool empty() const { return origins_.empty(); }

 private:
  struct Origin {
    std::string scheme, host;
    long port = 0;
  };
  std::vector<Origin> origins_;
};

}  // namespace veydra::host
