# Writes the built editor page and its content policy into a C++ source file
# (cmake -DPAGE_DIR=… -DOUT=… -P embed_editor_page.cmake). Without a built
# page both texts are empty and the service answers that no page is installed.
# OUT is only rewritten when a byte changed, so an unchanged page rebuilds nothing.
function(bytes_of path var)
  if(EXISTS "${path}")
    file(READ "${path}" hex HEX)
  else()
    set(hex "")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  # Short lines keep the generated file readable by editors and diff tools.
  string(REGEX REPLACE "((0x..,){24})" "\\1\n    " hex "${hex}")
  set(${var} "${hex}" PARENT_SCOPE)
endfunction()

set(page "${PAGE_DIR}/index.html")
set(policy "${PAGE_DIR}/content-security-policy.txt")
if(NOT EXISTS "${page}" OR NOT EXISTS "${policy}")
  set(page "")
  set(policy "")
endif()
bytes_of("${page}" page_bytes)
bytes_of("${policy}" policy_bytes)

file(WRITE "${OUT}.new" "// Generated from the built editor page; do not edit.
#include \"service/editor_page.h\"

namespace veydra::service {
namespace {
// A trailing 0 keeps each array non-empty when there is no page.
constexpr unsigned char kPage[] = {
    ${page_bytes}0};
constexpr unsigned char kPolicy[] = {
    ${policy_bytes}0};
}  // namespace

std::string_view editorPageHtml() { return {reinterpret_cast<const char*>(kPage), sizeof kPage - 1}; }

std::string_view editorPagePolicy() { return {reinterpret_cast<const char*>(kPolicy), sizeof kPolicy - 1}; }

}  // namespace veydra::service
")
configure_file("${OUT}.new" "${OUT}" COPYONLY)
file(REMOVE "${OUT}.new")
