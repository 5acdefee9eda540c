# cmake -DINPUT=file -DOUTPUT=file.cpp -P embed_text.cmake
# Writes knowledgeDocumentText() as a byte array: string literals of this size
# exceed some compilers' limits, a byte list does not.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from the knowledge-base asset; do not edit.\n"
"#include \"core/knowledge/knowledge_base.h\"\n\n"
"namespace veydra::core::knowledge {\nnamespace {\nconstexpr unsigned char kText[] = {\n${bytes}0};\n}  // namespace\n\n"
"std::string_view knowledgeDocumentText() {\n"
"  return {reinterpret_cast<const char*>(kText), sizeof kText - 1};\n}\n\n}  // namespace veydra::core::knowledge\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
