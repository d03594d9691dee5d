# Writes the test suites of a GoogleTest program, one a line, into OUTPUT: run after each build, so
# that ctest runs every suite as a test of its own (tests/CMakeLists.txt, vtl_add_test).
#   cmake -D PROGRAM=... -D OUTPUT=... [-D ENVIRONMENT=a=1;b=2] -P ListSuites.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ${ENVIRONMENT} ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}\n${errors}")
endif()

# Suites start in the first column ("Drivers/Suite.  # TypeParam = ..."), their tests are indented.
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)
if(NOT suites)
  message(FATAL_ERROR "${PROGRAM} lists no tests:\n${listing}")
endif()
string(REPLACE ";" "\n" text "${suites}")

# Rewritten only when the suites change.
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL "${text}\n")
  file(WRITE "${OUTPUT}" "${text}\n")
endif()
