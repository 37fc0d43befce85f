# The decode threads' wait policy (include/pellumar/runtime/engine/whisper/DecodeThreadWaits.h):
# three small shared libraries in <build>/lib/pellumar and <prefix>/lib/pellumar. The setter's
# constructor puts the passive policy into the environment; a program links the first of the
# other two, each of which only needs the next, so that the loader finds the setter after the
# libraries that bring the OpenMP runtime and starts it before them
# (src/engine/whisper/waitpolicy/DecodeThreadWaitPolicyStep.cpp). The mains that set the policy
# (the application's, the command's, the tests') link it.
set(PELLUMAR_WAIT_POLICY_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/src/engine/whisper/waitpolicy)
add_library(PellumarDecodeThreadWaitPolicySetter SHARED ${PELLUMAR_WAIT_POLICY_SOURCES}/DecodeThreadWaitPolicySetter.cpp)
add_library(PellumarDecodeThreadWaitPolicyStep SHARED ${PELLUMAR_WAIT_POLICY_SOURCES}/DecodeThreadWaitPolicyStep.cpp)
add_library(PellumarDecodeThreadWaitPolicy SHARED ${PELLUMAR_WAIT_POLICY_SOURCES}/DecodeThreadWaitPolicy.cpp)
target_link_libraries(PellumarDecodeThreadWaitPolicyStep PRIVATE PellumarDecodeThreadWaitPolicySetter)
target_link_libraries(PellumarDecodeThreadWaitPolicy PRIVATE PellumarDecodeThreadWaitPolicyStep)
foreach(library IN ITEMS PellumarDecodeThreadWaitPolicySetter PellumarDecodeThreadWaitPolicyStep PellumarDecodeThreadWaitPolicy)
  set_target_properties(${library} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/pellumar
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    INSTALL_RPATH "$ORIGIN")
  target_link_options(${library} PRIVATE -Wl,--no-undefined)
  pellumar_warnings(${library})
  install(TARGETS ${library} LIBRARY DESTINATION lib/pellumar)
endforeach()

# pellumar_wait_policy_test(<name> <program> <starts> <spin count> [<policy the user gave>])
# Starts the program with its --version (the probe ignores it) and the OpenMP runtime's listing
# of what it took: the listing must come <starts> times (once for every start of the program) and
# the last must name the spin count. The test's own environment's policy is taken away first.
function(pellumar_wait_policy_test name program starts spin_count)
  set(given "")
  if(ARGC GREATER 4)
    set(given "OMP_WAIT_POLICY=${ARGV4}")
  endif()
  add_test(NAME ${name} COMMAND sh -c "out=$(env -u OMP_WAIT_POLICY -u GOMP_SPINCOUNT OMP_DISPLAY_ENV=verbose ${given} \
\"$1\" --version 2>&1 >/dev/null) || exit 1; \
test \"$(printf '%s\\n' \"$out\" | grep -c '^OPENMP DISPLAY ENVIRONMENT BEGIN')\" -eq ${starts} || { printf '%s\\n' \"$out\"; exit 1; }; \
printf '%s\\n' \"$out\" | grep 'GOMP_SPINCOUNT' | tail -n 1 | grep -qxF \"  GOMP_SPINCOUNT = '${spin_count}'\"" sh ${program})
endfunction()

if(PELLUMAR_BUILD_TESTS)
  add_executable(PellumarLateWaitPolicyProbe ${CMAKE_CURRENT_SOURCE_DIR}/tests/engine/whisper/waitpolicy/LateWaitPolicyProbe.cpp)
  # The setter first, as a library the program needs itself; whisper brings the OpenMP runtime.
  target_link_libraries(PellumarLateWaitPolicyProbe PRIVATE PellumarDecodeThreadWaitPolicySetter
                        PellumarDecodeThreadWaitPolicy whisper Qt6::Core)
  target_include_directories(PellumarLateWaitPolicyProbe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  pellumar_warnings(PellumarLateWaitPolicyProbe)
  # Started too late, the setter's policy is still the one the decodes wait with: the program
  # starts again, once, with it.
  pellumar_wait_policy_test(DecodeThreadWaits.aSetterStartedTooLateStartsTheProgramAgain
                            $<TARGET_FILE:PellumarLateWaitPolicyProbe> 2 0)

  # The linear-algebra library starts no threads of its own at a program's start, unless the user
  # gave it a count: it takes that one (at most one a processor).
  add_executable(PellumarLinearAlgebraThreadsProbe
                 ${CMAKE_CURRENT_SOURCE_DIR}/tests/engine/whisper/waitpolicy/LinearAlgebraThreadsProbe.cpp)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PELLUMAR_PROBE_OPENBLAS REQUIRED IMPORTED_TARGET openblas)
  # whisper brings the OpenMP runtime that the policy's header asks.
  target_link_libraries(PellumarLinearAlgebraThreadsProbe PRIVATE PellumarDecodeThreadWaitPolicy
                        PkgConfig::PELLUMAR_PROBE_OPENBLAS whisper Qt6::Core)
  target_include_directories(PellumarLinearAlgebraThreadsProbe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  pellumar_warnings(PellumarLinearAlgebraThreadsProbe)
  add_test(NAME DecodeThreadWaits.theLinearAlgebraLibraryStartsNoThreadsOfItsOwn
           COMMAND sh -c "test \"$(env -u OPENBLAS_NUM_THREADS -u GOTO_NUM_THREADS -u OMP_NUM_THREADS \"$1\")\" = '1 1'"
                   sh $<TARGET_FILE:PellumarLinearAlgebraThreadsProbe>)
  add_test(NAME DecodeThreadWaits.theLinearAlgebraLibraryTakesTheUsersThreadCount
           COMMAND sh -c "n=$(nproc); want=$((n < 2 ? n : 2)); \
test \"$(env -u GOTO_NUM_THREADS -u OMP_NUM_THREADS OPENBLAS_NUM_THREADS=2 \"$1\")\" = \"$want $want\""
                   sh $<TARGET_FILE:PellumarLinearAlgebraThreadsProbe>)
endif()
