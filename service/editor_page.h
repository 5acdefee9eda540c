// The online editor page, built from ui/editor and embedded when the service
// is built, with the content policy made for it: its one inline script and
// one inline style are allowed by their SHA-256, nothing else runs.
//
//   editorPageHtml().starts_with("<!doctype html>")   // empty when the build had no page
//   editorPagePolicy() == "default-src 'none'; script-src 'sha256-…'; …"
#pragma once

#include <string_view>

namespace veydra::service {

// Both live for the whole program; both empty when no page was built.
std::string_view editorPageHtml();
std::string_view editorPagePolicy();

}  // namespace veydra::service
