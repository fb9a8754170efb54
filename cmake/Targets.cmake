# The kinds of target. Each takes the source files of the folder that declares it.

include(GoogleTest)

# Adds every folder below the given ones that has a CMakeLists.txt.
function(quorvel_add_folders)
  foreach(top IN LISTS ARGN)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${top}/CMakeLists.txt)
    foreach(list IN LISTS lists)
      cmake_path(GET list PARENT_PATH folder)
      add_subdirectory(${folder})
    endforeach()
  endforeach()
endfunction()

# Precompiled headers are built once and shared, so every target must see the same definitions.
# A folder whose flags differ all the same is compiled without them.
set(CMAKE_PCH_WARN_INVALID OFF)
add_compile_definitions(FMT_SHARED GLM_FORCE_CTOR_INIT _REENTRANT)
set(common_headers
    <algorithm> <array> <chrono> <cmath> <coroutine> <cstdint> <filesystem> <functional> <map>
    <memory> <mutex> <optional> <span> <string> <string_view> <unordered_map> <variant> <vector>
    <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
add_library(precompiled OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
target_precompile_headers(precompiled PRIVATE ${common_headers})
add_library(precompiled_test OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
target_precompile_headers(precompiled_test PRIVATE ${common_headers} <gmock/gmock.h>)
target_link_libraries(precompiled_test PRIVATE GTest::gmock)

function(_quorvel_set_up target precompiled)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PUBLIC;PRIVATE;SOURCES")
  if(NOT arg_SOURCES)
    file(GLOB arg_SOURCES CONFIGURE_DEPENDS *.cpp)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(FILTER arg_SOURCES EXCLUDE REGEX "/main\\.cpp$")
    endif()
  endif()
  target_sources(${target} PRIVATE ${arg_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} REUSE_FROM ${precompiled})
  endif()
endfunction()

# quorvel_library(NAME [PUBLIC lib...] [PRIVATE lib...] [SOURCES file...])
# The folder's sources, except main.cpp.
function(quorvel_library name)
  add_library(${name} STATIC)
  _quorvel_set_up(${name} precompiled ${ARGN})
endfunction()

# quorvel_tool(NAME ...): a program that only the build runs, such as an asset generator.
function(quorvel_tool name)
  add_executable(${name})
  _quorvel_set_up(${name} precompiled ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/libexec)
endfunction()

# quorvel_program(NAME ...): a program for people, in bin/, with the assets beside it.
function(quorvel_program name)
  quorvel_tool(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  add_dependencies(${name} assets)
  install(TARGETS ${name})
endfunction()

# Tests see no display, and a home folder of their own. Where dlib brings OpenBLAS along, its idle
# threads would spin at the start of every one.
set(QUORVEL_TEST_ENVIRONMENT
    ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    --unset=DBUS_SESSION_BUS_ADDRESS --unset=XDG_DATA_HOME --unset=XDG_CONFIG_HOME
    --unset=XDG_CACHE_HOME --unset=XDG_STATE_HOME HOME=${PROJECT_BINARY_DIR}/test-home
    OPENBLAS_NUM_THREADS=1 PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/leaks.supp:print_suppressions=0)
if(QUORVEL_SANITIZE MATCHES "thread")
  list(APPEND QUORVEL_TEST_ENVIRONMENT
       TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/races.supp)
endif()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/test-home)

# A test that has not ended by then hangs. The sanitizers make the longest journeys several times
# slower, and their bound grows with them.
set(QUORVEL_TEST_TIMEOUT 300)
if(QUORVEL_SANITIZE)
  set(QUORVEL_TEST_TIMEOUT 900)
endif()

# quorvel_test(NAME ...): a GoogleTest program. Each case runs in a process of its own.
function(quorvel_test name)
  add_executable(${name})
  _quorvel_set_up(${name} precompiled_test ${ARGN})
  target_link_libraries(${name} PRIVATE test_support GTest::gmock_main)
  add_dependencies(${name} assets)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/check
                                           CROSSCOMPILING_EMULATOR "${QUORVEL_TEST_ENVIRONMENT}")
  string(REGEX REPLACE "_test$" "" prefix ${name})
  gtest_discover_tests(${name} TEST_PREFIX ${prefix}. NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${QUORVEL_TEST_TIMEOUT})
endfunction()

# quorvel_script_test(NAME COMMAND...): a test that passes when the command exits with 0.
function(quorvel_script_test name)
  add_test(NAME ${name} COMMAND ${QUORVEL_TEST_ENVIRONMENT} ${ARGN})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${QUORVEL_TEST_TIMEOUT})
endfunction()

# quorvel_fuzzer(NAME lib...): the libFuzzer target in NAME.cpp. An ordinary build only compiles it.
add_custom_target(fuzzers)
function(quorvel_fuzzer name)
  if(QUORVEL_FUZZ)
    add_executable(fuzz_${name})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(fuzz_${name} PROPERTIES OUTPUT_NAME ${name}
                          RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    add_dependencies(fuzzers fuzz_${name})
  else()
    add_library(fuzz_${name} OBJECT)
  endif()
  _quorvel_set_up(fuzz_${name} precompiled SOURCES ${name}.cpp PRIVATE ${ARGN})
endfunction()
