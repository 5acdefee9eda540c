/*
 * Builds the policy from the text of the document itself: a plain text search cuts out the inline
 * script and style blocks, each is hashed through GLib, and the digests are appended to the
 * matching directive. A browser hashes the exact characters between the tags, so blocks are cut
 * with their whitespace, and the policy must be computed from the same text that is served.
 */
#include "host/content_policy.h"

#include <glib.h>

#include <vector>

#include "host/app_description.h"

namespace veydra::host {

namespace {

// The contents of every `<tag …>…</tag>` without a src attribute.
std::vector<std::string_view> inlineBlocks(std::string_view html, std::string_view tag) {
  std::vector<std::string_view> blocks;
  std::string open = "<" + std::string(tag);
  std::string close = "</" + std::string(tag) + ">";
  for (size_t at = html.find(open); at != std::string_view::npos; at = html.find(open, at + 1)) {
    char after = at + open.size() < html.size() ? html[at + open.size()] : '\0';
    // Tells the tag from a longer name that starts alike, such as <styled for style. The '\0' used
    // at the end of the text fails this test too.
    if (after != '>' && after != ' ' && after != '\n' && after != '\t') continue;
    size_t headEnd = html.find('>', at);
    if (headEnd == std::string_view::npos) break;
    std::string_view head = html.substr(at, headEnd - at);
    size_t end = html.find(close, headEnd);
    if (end == std::string_view::npos) break;
    // The leading space keeps an attribute like data-src= from counting as src. For
    // <script>go()</script> the block is go().
    if (head.find(" src=") == std::string_view::npos) blocks.push_back(html.substr(headEnd + 1, end - headEnd - 1));
    // Resumes behind the block, so an opening tag quoted inside a script is not taken for another
    // block.
    at = end;
  }
  return blocks;
}

}  // namespace

std::string sha256Source(std::string_view text) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
  guint8 digest[32];
  // Passed in as the buffer's size and set by the call to the digest's length.
  gsize length = sizeof digest;
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  gchar* base64 = g_base64_encode(digest, length);
  std::string source = std::string("'sha256-") + base64 + "'";
  g_free(base64);
  return source;
}

std::string contentSecurityPolicy(std::string_view html) {
  const std::string own = std::string(kSchemeName) + ":";
  std::string scripts = "script-src " + own + " 'wasm-unsafe-eval'";
  for (auto block : inlineBlocks(html, "script")) scripts += " " + sha256Source(block);
  std::string styles = "style-src " + own;
  for (auto block : inlineBlocks(html, "style")) styles += " " + sha256Source(block);
  return "default-src 'none'; " + scripts + "; " + styles + "; img-src " + own + " data: blob:; font-src " + own +
         " data:; connect-src " + own + "; media-src " + own + "; worker-src " + own + " blob:; manifest-src " + own +
         "; object-src 'none'; frame-src 'none'; base-uri 'none'; form-action 'none'";
}

}  // namespace veydra::host
