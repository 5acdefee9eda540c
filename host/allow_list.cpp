/*
 * Turns a text of origins into scheme, host and port triples and answers whether a URL's own
 * triple is among them. List entries and checked URLs both pass through partsOf, so letter case
 * and default ports are levelled before a plain equality test. A URL that cannot be parsed or that
 * carries a user or password matches nothing.
 */
#include "host/allow_list.h"

#include <curl/curl.h>

#include <algorithm>
#include <optional>

namespace veydra::host {

namespace {

struct Parts {
  std::string scheme, host, path;
  long port = 0;
  bool credentials = false;
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Parsed with the same URL parser the transfer uses, so the check and the
// request can never read a URL differently.
std::optional<Parts> partsOf(std::string_view url) {
  CURLU* h = curl_url();
  if (!h) return std::nullopt;
  std::optional<Parts> out;
  if (curl_url_set(h, CURLUPART_URL, std::string(url).c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    Parts p;
    char* v = nullptr;
    // Copies one part out and frees the string libcurl allocated for it; false means the URL has
    // no such part.
    auto take = [&](CURLUPart part, unsigned flags, std::string& into) {
      v = nullptr;
      if (curl_url_get(h, part, &v, flags) != CURLUE_OK || !v) return false;
      into = v;
      curl_free(v);
      return true;
    };
    std::string port, ignored;
    bool ok = take(CURLUPART_SCHEME, 0, p.scheme) && take(CURLUPART_HOST, 0, p.host) &&
              take(CURLUPART_PORT, CURLU_DEFAULT_PORT, port);
    take(CURLUPART_PATH, 0, p.path);
    p.credentials = take(CURLUPART_USER, 0, ignored) || take(CURLUPART_PASSWORD, 0, ignored);
    if (ok) {
      p.scheme = lower(p.scheme);
      p.host = lower(p.host);
      p.port = std::strtol(port.c_str(), nullptr, 10);
      out = p;
    }
  }
  curl_url_cleanup(h);
  return out;
}

}  // namespace

AllowList AllowList::parse(std::string_view origins) {
  AllowList list;
  size_t i = 0;
  while (i < origins.size()) {
    size_t end = origins.find_first_of(",; \t\n", i);
    if (end == std::string_view::npos) end = origins.size();
    std::string_view entry = origins.substr(i, end - i);
    i = end + 1;
    // Neighbouring separators, as in ", ", leave an empty entry between them.
    if (entry.empty()) continue;
    auto p = partsOf(entry);
    if (!p || (p->scheme != "https" && p->scheme != "http") || p->credentials) continue;
    if (!p->path.empty() && p->path != "/") continue;  // an origin, not a path
    list.origins_.push_back({p->scheme, p->host, p->port});
  }
  return list;
}

void AllowList::add(std::string_view origins) {
  AllowList more = parse(origins);
  // Duplicates may pile up here; admits needs just one match, so they change no answer.
  origins_.insert(origins_.end(), more.origins_.begin(), more.origins_.end());
}

bool AllowList::admits(std::string_view url) const {
  auto p = partsOf(url);
  if (!p || p->credentials) return false;
  return std::any_of(origins_.begin(), origins_.end(),
                     [&](const Origin& o) { return o.scheme == p->scheme && o.host == p->host && o.port == p->port; });
}

}  // namespace veydra::host
