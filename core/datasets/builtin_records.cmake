# Compiles the shipped built-in records (assets/datasets) into veydra_core, so
# that a fresh installation needs no file of the user's to seed them.
set(VEYDRA_BUILTIN_RECORDS "${PROJECT_SOURCE_DIR}/assets/datasets/builtin-records.json")
set(VEYDRA_BUILTIN_RECORDS_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/builtin_records_text.cpp")
add_custom_command(
  OUTPUT "${VEYDRA_BUILTIN_RECORDS_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" "-DINPUT=${VEYDRA_BUILTIN_RECORDS}" "-DOUTPUT=${VEYDRA_BUILTIN_RECORDS_SOURCE}"
          "-DHEADER=core/datasets/builtin_records.h" "-DNAMESPACE=veydra::core::datasets"
          "-DFUNCTION=builtinRecordsText" -P "${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake"
  DEPENDS "${VEYDRA_BUILTIN_RECORDS}" "${PROJECT_SOURCE_DIR}/cmake/embed_text.cmake"
  COMMENT "Embedding the built-in records")
target_sources(veydra_core PRIVATE "${VEYDRA_BUILTIN_RECORDS_SOURCE}")
