# Helpers shared by every Pellumar target: our own code builds with warnings, and with warnings
# as errors when PELLUMAR_WARNINGS_AS_ERRORS is on (scripts/build, and so CI); third-party code
# builds without either.

function(pellumar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  pellumar_build_cost(${target})
  if(PELLUMAR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(PELLUMAR_SANITIZE)
    # GCC 12 reports uninitialised values that are not there once ASan instruments the code.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()

# pellumar_module(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [PRIVATE_ROOT dir])
# A module is one static library with its public headers under include/pellumar/<module>/<area>/
# and its sources under src/<area>/. A module-private header is included by its path below the
# private root (src/ unless given), never by a path that climbs out of the including folder.
function(pellumar_module target)
  cmake_parse_arguments(ARG "" "PRIVATE_ROOT" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_PRIVATE_ROOT)
    set(ARG_PRIVATE_ROOT ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  add_library(${target} STATIC ${ARG_SOURCES})
  # A library of a few sources parses its headers more cheaply than it makes a precompiled header.
  list(LENGTH ARG_SOURCES source_count)
  if(PELLUMAR_PRECOMPILED_HEADERS AND source_count GREATER_EQUAL 24)
    target_precompile_headers(${target} PRIVATE ${PELLUMAR_LIBRARY_PRECOMPILED_HEADERS})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${ARG_PRIVATE_ROOT})
  set_target_properties(${target} PROPERTIES PELLUMAR_PRIVATE_ROOT ${ARG_PRIVATE_ROOT})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  pellumar_warnings(${target})
endfunction()

# pellumar_test(<target> SOURCES ... LIBS ... [MODULE lib] [ROOT dir] [PRESSING filter])
# Environment for the cases a program's test discovery adds, each entry as
# ENVIRONMENT_MODIFICATION takes it (NAME=set:VALUE, NAME=string_append:VALUE…). A list given to the
# discovery's own PROPERTIES is split into separate arguments on its way, and all but its first
# entry are lost without a word; these are set by a script CTest runs after the cases are added.
function(pellumar_discovered_tests_environment target)
  # CTest's own scripts know set_tests_properties only, and it replaces the property: the entries
  # given here are the cases' whole ENVIRONMENT_MODIFICATION.
  list(JOIN ARGN ";" entries)
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake")
  file(WRITE ${script} "foreach(test IN LISTS ${target}_TESTS)\n"
                       "  set_tests_properties(\${test} PROPERTIES ENVIRONMENT_MODIFICATION [==[${entries}]==])\n"
                       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# One GoogleTest executable whose cases CTest discovers when the tests run, not at build time,
# so that building never needs a display or a sound server. Its helpers are included by their
# path below the tests folder (ROOT, the current folder unless given), and the tested module's
# private headers by their path below that module's private root.
# PRESSING names (as a GoogleTest filter, suites joined by ':') the cases that press keys or
# buttons on the X server all tests share, or grab them there: only those hold the x11-input lock,
# one at a time, while the program's other cases run beside everything else.
function(pellumar_test target)
  cmake_parse_arguments(ARG "" "MODULE;ROOT;PRESSING" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  pellumar_test_executable(${target} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} MODULE "${ARG_MODULE}" ROOT "${ARG_ROOT}")
  # One variable per property: a list value would be split into separate arguments on its way
  # through test discovery, and the second variable lost.
  set(properties ${ARG_PROPERTIES})
  if(ARG_PRESSING)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} TEST_FILTER "${ARG_PRESSING}" TEST_LIST ${target}_PRESSING
      PROPERTIES ${properties} RESOURCE_LOCK x11-input)
    set(filter TEST_FILTER "-${ARG_PRESSING}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ${filter}
    PROPERTIES ${properties})
endfunction()

# How long listing a test program's cases may take. Under AddressSanitizer the largest programs
# need several seconds just to start (8.5 s measured), ten times their plain start, and a loaded
# machine adds to either: a listing that runs out of time fails the whole program's tests.
if(PELLUMAR_SANITIZE)
  set(PELLUMAR_DISCOVERY_TIMEOUT 120)
else()
  set(PELLUMAR_DISCOVERY_TIMEOUT 30)
endif()

# The executable of a test target: its helpers by their path below ROOT (the current folder
# unless given), the tested MODULE's private headers below that module's private root.
function(pellumar_test_executable target)
  cmake_parse_arguments(ARG "" "MODULE;ROOT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  # Its data folder and the build tree, compiled in (pellumar/testing/TestPaths.h). A source of its
  # own, not a definition: the programs share one precompiled header, which takes no per-program
  # definitions. Written only when its text changes, so a new configure rebuilds nothing.
  set(paths ${CMAKE_CURRENT_BINARY_DIR}/${target}_TestPaths.cpp)
  file(CONFIGURE OUTPUT ${paths} CONTENT [==[#include "pellumar/testing/TestPaths.h"

namespace pellumar::testing {

const char* testDataFolder() { return R"path(@CMAKE_CURRENT_SOURCE_DIR@/data)path"; }
const char* buildTree() { return R"path(@CMAKE_BINARY_DIR@)path"; }

}  // namespace pellumar::testing
]==] @ONLY)
  add_executable(${target} ${ARG_SOURCES} ${paths})
  target_include_directories(${target} PRIVATE ${ARG_ROOT})
  if(ARG_MODULE)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${ARG_MODULE},PELLUMAR_PRIVATE_ROOT>)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} PellumarTesting PellumarTestMain GTest::gtest GTest::gmock)
  # Its sources may lie outside a tests folder: it is a test program all the same.
  target_compile_options(${target} PRIVATE ${PELLUMAR_TEST_OPTIMISATION})
  pellumar_use_test_headers(${target})
  # The stack a crashing test writes names the test's own functions too.
  target_link_options(${target} PRIVATE -rdynamic)
  pellumar_warnings(${target})
endfunction()

# pellumar_secret_service_test(<target> SOURCES ... LIBS ... [MODULE lib] [ROOT dir])
# A GoogleTest executable whose cases need a real Secret Service. It is not discovered: the
# module adds its runs with add_test, each wrapped in pellumar_secret_service_command() so that
# it gets a private session bus with an unlocked keyring and the other tests need no bus.
function(pellumar_secret_service_test target)
  cmake_parse_arguments(ARG "" "MODULE;ROOT" "SOURCES;LIBS" ${ARGN})
  pellumar_test_executable(${target} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS} MODULE "${ARG_MODULE}" ROOT "${ARG_ROOT}")
endfunction()

# The command that runs its arguments inside a private session bus whose Secret Service is an
# unlocked GNOME Keyring in a temporary home (or in PELLUMAR_KEYRING_HOME when set).
set(PELLUMAR_WITH_SECRET_SERVICE ${CMAKE_CURRENT_LIST_DIR}/../testing/data/with-secret-service.sh)

# A test program whose cases share one X server's desktop-wide state (the clipboard above all): each
# of its runs, the listing of its cases included, gets a private Xvfb display of its own, so that
# no test running beside it on the suite's display can take that state from under it.
function(pellumar_private_display_tests target)
  set_target_properties(${target} PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../testing/data/with-private-display.sh)
endfunction()

# Programs find the modules they load at run time (the media codecs) in ../lib/pellumar from their
# own folder, as the installed <prefix>/bin finds <prefix>/lib/pellumar. The application and the
# command-line program are built into <build>/bin, beside <build>/lib; a test or benchmark program
# is built into its own folder, so that folder's parent gets a link to <build>/lib. Called once,
# after every target is defined.
function(pellumar_link_build_libraries)
  set(directories ${CMAKE_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    # Third-party trees keep their own layout.
    get_property(binary DIRECTORY ${directory} PROPERTY BINARY_DIR)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${binary} inside)
    if(NOT inside OR binary MATCHES "^${CMAKE_BINARY_DIR}/third-party(/|$)")
      continue()
    endif()
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(imported ${target} IMPORTED)
      if(NOT type STREQUAL "EXECUTABLE" OR imported)
        continue()
      endif()
      get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
      if(NOT folder)
        get_target_property(folder ${target} BINARY_DIR)
      endif()
      cmake_path(GET folder PARENT_PATH parent)
      if(NOT EXISTS ${parent}/lib AND NOT IS_SYMLINK ${parent}/lib)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_BINARY_DIR}/lib ${parent}/lib SYMBOLIC)
      endif()
    endforeach()
  endwhile()
endfunction()
