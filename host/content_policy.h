// The Content-Security-Policy served with every interface file. The page may
// load scripts, styles, images, fonts and connections only from the private
// scheme; inline scripts and styles run only when their digest is listed,
// which is how the early theme script of index.html runs and nothing a page
// could inject. WebAssembly compiles ('wasm-unsafe-eval'); eval does not.
//
//   contentSecurityPolicy("<script>go()</script>")
//     == "default-src 'none'; script-src veydra: 'wasm-unsafe-eval' 'sha256-…'; …"
#pragma once

#include <string>
#include <string_view>

namespace veydra::host {

// The policy for a file of the interface; `html` is the document's text (its
// inline <script> and <style> blocks are hashed), empty for other files.
std::string contentSecurityPolicy(std::string_view html);

// "'sha256-<base64>'" of `text`, the CSP source for an inline block.
std::string sha256Source(std::string_view text);

}  // namespace veydra::host
