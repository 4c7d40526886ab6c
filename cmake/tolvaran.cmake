# One static library per subsystem: every .cpp in the folder except *_test.cpp,
# and one GoogleTest program of its *_test.cpp files. New files are picked up
# at the next build without editing any CMakeLists.
function(tolvaran_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(NOT sources)
    return()
  endif()
  add_library(tolvaran_${name} STATIC ${sources})
  target_include_directories(tolvaran_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(tolvaran_${name} PUBLIC fmt::fmt tl::expected ${ARG_DEPS})
  if(TOLVARAN_TESTS AND tests)
    add_executable(tolvaran_${name}_tests ${tests})
    target_link_libraries(tolvaran_${name}_tests PRIVATE tolvaran_${name} ${ARG_TEST_DEPS} GTest::gtest_main GTest::gmock)
    gtest_discover_tests(tolvaran_${name}_tests DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
  endif()
endfunction()

# Parsing the standard library, {fmt}, tl::expected and GoogleTest is most of
# the time a small source file takes to compile, and every file includes
# some of them: each library and test program of three or more sources
# parses them once, into a precompiled header. Programs of one or two
# sources (the fuzz targets, the end-to-end tests' point programs) would
# gain nothing.
set(TOLVARAN_PCH_HEADERS
    <algorithm> <array> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <span> <string> <string_view> <utility> <vector>
    <fmt/format.h> <tl/expected.hpp>)
set(TOLVARAN_TEST_PCH_HEADERS ${TOLVARAN_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

function(tolvaran_precompile_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS 3)
      continue()
    endif()
    if(target MATCHES "_tests$")
      target_precompile_headers(${target} PRIVATE ${TOLVARAN_TEST_PCH_HEADERS})
    else()
      target_precompile_headers(${target} PRIVATE ${TOLVARAN_PCH_HEADERS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tolvaran_precompile_headers(${subdir})
  endforeach()
endfunction()
