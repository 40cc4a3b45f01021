# spoolex_add_test(NAME SOURCES src... [LIBS lib...] [CONCURRENCY])
# Builds one GoogleTest executable and registers it with CTest. In the
# ThreadSanitizer build only the tests marked CONCURRENCY are built.
function(spoolex_add_test name)
  cmake_parse_arguments(T "CONCURRENCY" "" "SOURCES;LIBS" ${ARGN})
  if(SPOOLEX_SANITIZE STREQUAL "thread" AND NOT T_CONCURRENCY)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set(labels unit)
  if(T_CONCURRENCY)
    set(labels concurrency)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  # Each test binary gets its own shared-memory namespace, so instance groups
  # of tests running side by side never meet.
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT 600
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ENVIRONMENT "SPOOLEX_SHM_NAMESPACE=spoolex-test-${name}-$ENV{USER}")
endfunction()
