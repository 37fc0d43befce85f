# Helpers shared by every Pellumar target: our own code builds with warnings as errors,
# third-party code does not.

function(pellumar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# pellumar_module(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A module is one static library with its public headers under include/pellumar/<module>/.
function(pellumar_module target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  pellumar_warnings(${target})
endfunction()

# pellumar_test(<target> SOURCES ... LIBS ...)
# One GoogleTest executable whose cases CTest discovers when the tests run, not at build time,
# so that building never needs a display or a sound server.
function(pellumar_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} PellumarTestMain GTest::gtest GTest::gmock)
  pellumar_warnings(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    # One variable per property: a list value would be split into separate arguments on its way
    # through test discovery, and the second variable lost.
    PROPERTIES ENVIRONMENT "PELLUMAR_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data"
               ENVIRONMENT_MODIFICATION "PELLUMAR_BUILD_DIR=set:${CMAKE_BINARY_DIR}" ${ARG_PROPERTIES})
endfunction()
