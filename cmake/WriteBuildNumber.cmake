# Writes the build number, the number of commits of the checkout at SOURCE_DIR ("" where there is
# no git history), into the header OUTPUT as PELLUMAR_BUILD_NUMBER. Run at every build; the header
# is rewritten only when the number changed, so that a build of the same commit compiles nothing
# again. Run as: cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<header> -P WriteBuildNumber.cmake
execute_process(COMMAND git rev-list --count HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
                OUTPUT_VARIABLE number OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT number MATCHES "^[0-9]+$")
  set(number "")
endif()
set(content "// Written by the build (cmake/WriteBuildNumber.cmake): the number of commits of the checkout.\n#pragma once\n#define PELLUMAR_BUILD_NUMBER \"${number}\"\n")
set(current "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" current)
endif()
if(NOT current STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
