# Compiles the shipped knowledge-base document into veydra_core. The text is
# regenerated whenever the asset changes, so the core always carries exactly
# the file that the checksum tests verify.
set(VEYDRA_KB_DOCUMENT "${PROJECT_SOURCE_DIR}/assets/knowledge/jiugong-public-kb.json")
set(VEYDRA_KB_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/knowledge_document_text.cpp")
add_custom_command(
  OUTPUT "${VEYDRA_KB_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" "-DINPUT=${VEYDRA_KB_DOCUMENT}" "-DOUTPUT=${VEYDRA_KB_SOURCE}"
          "-DHEADER=core/knowledge/knowledge_base.h" "-DNAMESPACE=veydra::core::knowledge"
          "-DFUNCTION=knowledgeDocumentText" -P "${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake"
  DEPENDS "${VEYDRA_KB_DOCUMENT}" "${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake"
  COMMENT "Embedding the knowledge-base document")
target_sources(veydra_core PRIVATE "${VEYDRA_KB_SOURCE}")
