# The build-number step against a checkout of its own: it names the number of commits, rewrites
# the header only when that number changed (so that a build of the same commit compiles nothing
# again), and names none where there is no git history.
# Run as: cmake -DSCRIPT=<WriteBuildNumber.cmake> -DWORK=<empty scratch folder> -P <this file>
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/checkout" "${WORK}/plain")
set(header "${WORK}/generated/PellumarBuildNumber.h")
# The scratch folder may lie inside another checkout (the build tree's): git looks no higher.
set(ENV{GIT_CEILING_DIRECTORIES} "${WORK}")

function(run_git)
  execute_process(COMMAND git -c user.name=Build -c user.email=build@localhost -c commit.gpgsign=false ${ARGN}
                  WORKING_DIRECTORY "${WORK}/checkout" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ${ARGN} failed: ${error}")
  endif()
endfunction()

function(write_number source)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${source} -DOUTPUT=${header} -P ${SCRIPT}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the build-number step failed for ${source}")
  endif()
endfunction()

function(expect_number expected)
  file(READ "${header}" written)
  if(NOT written MATCHES "#define PELLUMAR_BUILD_NUMBER \"${expected}\"\n")
    message(FATAL_ERROR "expected the build number \"${expected}\", the header says:\n${written}")
  endif()
endfunction()

# A moment long past, so that any rewrite shows in the file's time.
function(age_header)
  execute_process(COMMAND touch -d @1000000000 "${header}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not set the header's time")
  endif()
endfunction()

function(expect_untouched)
  file(TIMESTAMP "${header}" stamp "%s" UTC)
  if(NOT stamp STREQUAL "1000000000")
    message(FATAL_ERROR "the header was rewritten although its number stayed the same")
  endif()
endfunction()

run_git(init -q)
run_git(commit -q --allow-empty -m first)
write_number("${WORK}/checkout")
expect_number("1")

age_header()
write_number("${WORK}/checkout")
expect_untouched()
expect_number("1")

run_git(commit -q --allow-empty -m second)
write_number("${WORK}/checkout")
expect_number("2")
file(TIMESTAMP "${header}" stamp "%s" UTC)
if(stamp STREQUAL "1000000000")
  message(FATAL_ERROR "a new commit left the old header in place")
endif()

write_number("${WORK}/plain")
expect_number("")
