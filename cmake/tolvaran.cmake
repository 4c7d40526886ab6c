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
