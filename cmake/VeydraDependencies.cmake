# Locates the libraries every piece shares. Under Emscripten only header-only
# libraries are used, and the system include folder cannot be added whole (its
# libc headers would shadow Emscripten's), so nlohmann/json is reached through a
# folder that holds just a link to it.
if(EMSCRIPTEN)
  set(_veydra_nlohmann_dir "${CMAKE_BINARY_DIR}/third_party_include")
  if(NOT EXISTS "${_veydra_nlohmann_dir}/nlohmann")
    file(MAKE_DIRECTORY "${_veydra_nlohmann_dir}")
    file(CREATE_LINK /usr/include/nlohmann "${_veydra_nlohmann_dir}/nlohmann" SYMBOLIC)
  endif()
  add_library(veydra_nlohmann_json INTERFACE)
  target_include_directories(veydra_nlohmann_json SYSTEM INTERFACE "${_veydra_nlohmann_dir}")
  add_library(nlohmann_json::nlohmann_json ALIAS veydra_nlohmann_json)
else()
  find_package(nlohmann_json 3.10 REQUIRED)
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
  find_package(Threads REQUIRED)
endif()

# Every test executable: one per piece, its cases discovered by ctest.
function(veydra_add_test_suite name)
  if(NOT VEYDRA_BUILD_TESTS OR EMSCRIPTEN)
    return()
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    VEYDRA_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/core/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
