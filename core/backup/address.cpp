/*
 * Builds an https request address out of a configured endpoint by cutting the text apart by hand.
 * The scheme is checked first, then the host part, then the path, and each check relies on the one
 * before it. Refusals come back as a failure Result with one of two messages, so the order of the
 * checks decides which one a person sees.
 */
#include "core/backup/address.h"

#include <algorithm>
#include <array>

namespace veydra::core::backup {
namespace {

// tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool isSchemeChar(char c, bool first) {
  bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return alpha;
  return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The schemes whose URLs may switch to https (the "special" schemes of URLs
// that have a host); any other scheme keeps its name and fails the https check.
bool switchable(std::string_view scheme) {
  static constexpr std::array<std::string_view, 5> kSpecial = {"http", "https", "ws", "wss", "ftp"};
  return std::find(kSpecial.begin(), kSpecial.end(), scheme) != kSpecial.end();
}

// Encodes byte by byte in the form style, so a space becomes "+" and a real "+" becomes "%2B". A
// UTF-8 character gives one escape per byte: "a é" becomes "a+%C3%A9". The loop variable must stay
// unsigned, or bytes from 0x80 up would index kHex with a negative number.
std::string formEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

Result<std::string> backupAddress(std::string_view endpoint, std::string_view subPath,
                                  std::optional<std::string_view> token) {
  // Blanks around a pasted setting are not part of the address.
  while (!endpoint.empty() && (endpoint.front() == ' ' || endpoint.front() == '\t')) endpoint.remove_prefix(1);
  while (!endpoint.empty() && (endpoint.back() == ' ' || endpoint.back() == '\t' || endpoint.back() == '\n'))
    endpoint.remove_suffix(1);
  std::size_t colon = endpoint.find(':');
  // A colon in first place means an empty scheme, which is refused like a missing one.
  if (colon == std::string_view::npos || colon == 0) return Result<std::string>::failure(std::string(kBadEndpoint));
  for (std::size_t i = 0; i < colon; ++i)
    if (!isSchemeChar(endpoint[i], i == 0)) return Result<std::string>::failure(std::string(kBadEndpoint));
  std::string scheme = lower(endpoint.substr(0, colon));
  std::string_view rest = endpoint.substr(colon + 1);
  if (!switchable(scheme)) {
    // A URL of another scheme keeps it and so never becomes https.
    return Result<std::string>::failure(std::string(kNotHttps));
  }
  // Tested after the scheme, so "mailto:x" answers kNotHttps while "http:b.example" answers
  // kBadEndpoint.
  if (rest.substr(0, 2) != "//") return Result<std::string>::failure(std::string(kBadEndpoint));
  rest.remove_prefix(2);
  std::size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  // Without a "/", "?" or "#" the host runs to the end of the text. substr would throw for npos as
  // a start, so that case gets an empty view.
  std::string_view after = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
  if (authority.empty() || authority.find_first_of(" \\") != std::string_view::npos)
    return Result<std::string>::failure(std::string(kBadEndpoint));
  std::string_view path = after.substr(0, after.find_first_of("?#"));
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);

  std::string url = "https://" + std::string(authority) + std::string(path) + "/" + std::string(subPath);
  if (token) url += "?token=" + formEncode(*token);
  return Result<std::string>::success(std::move(url));
}

std::string_view platformSegment(bool phoneApp) { return phoneApp ? "app" : "pc"; }

}  // namespace veydra::core::backup
