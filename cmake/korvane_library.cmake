# korvane_library(<name> [DEPS <targets>...] [TEST_DEPS <targets>...] [SOURCE_DIRS <subfolders>...])
# One static library per source folder: every *.cpp of the calling folder except *_test.cpp.
# SOURCE_DIRS adds subfolders (relative to the calling folder) of the same library, for a library whose
# parts call each other in a cycle; their sources and tests are globbed like the folder's own.
# The *_test.cpp files form one GoogleTest executable, <name>_tests, registered with CTest.
# Include paths are rooted at src/, so headers are included as "framework/logger.h".
function(korvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;SOURCE_DIRS" ${ARGN})
  set(source_globs "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(test_globs "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  foreach(dir IN LISTS ARG_SOURCE_DIRS)
    list(APPEND source_globs "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND test_globs "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*_test.cpp")
  endforeach()
  file(GLOB all_sources CONFIGURE_DEPENDS ${source_globs})
  file(GLOB test_sources CONFIGURE_DEPENDS ${test_globs})
  set(lib_sources ${all_sources})
  if(test_sources)
    list(REMOVE_ITEM lib_sources ${test_sources})
  endif()

  if(lib_sources)
    add_library(${name} STATIC ${lib_sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${name} PRIVATE KORVANE_CONTENT_DIR="${KORVANE_CONTENT_DIR}")
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()

  if(KORVANE_TESTS AND test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_DEPS} korvane_testing GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
      KORVANE_CONTENT_DIR="${KORVANE_CONTENT_DIR}"
      KORVANE_TEST_TMP="${CMAKE_BINARY_DIR}/test_tmp")
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  endif()
endfunction()
