# cmake -DINPUT=file -DOUTPUT=file.cpp -DHEADER=core/x/y.h -DNAMESPACE=veydra::core::x
#       -DFUNCTION=documentText -P embed_text.cmake
# Writes `std::string_view NAMESPACE::FUNCTION()` answering the file's bytes, as
# a byte array: string literals of this size exceed some compilers' limits, a
# byte list does not. HEADER declares the function.
foreach(_required INPUT OUTPUT HEADER NAMESPACE FUNCTION)
  if(NOT DEFINED ${_required})
    message(FATAL_ERROR "embed_text.cmake needs -D${_required}=…")
  endif()
endforeach()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${FUNCTION}'s asset; do not edit.\n"
"#include \"${HEADER}\"\n\n"
"namespace ${NAMESPACE} {\nnamespace {\nconstexpr unsigned char kText[] = {\n${bytes}0};\n}  // namespace\n\n"
"std::string_view ${FUNCTION}() {\n"
"  return {reinterpret_cast<const char*>(kText), sizeof kText - 1};\n}\n\n}  // namespace ${NAMESPACE}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
