# The main thread while the history store's queue is held (an audio export): the gaps of a 2 ms
# main-thread timer over a dictation's start, against the wait the start made before (a blocking
# read of the preferred words on the main thread) in the same run.
add_executable(PellumarMainThreadGapsBench
  ${CMAKE_CURRENT_LIST_DIR}/MainThreadGapsBench.cpp
  ${PROJECT_SOURCE_DIR}/Pellumar/tests/dictation/support/ManualDictationClock.cpp)
target_include_directories(PellumarMainThreadGapsBench PRIVATE
  $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT> ${PROJECT_SOURCE_DIR}/Pellumar/tests)
target_link_libraries(PellumarMainThreadGapsBench PRIVATE PellumarApp PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarMainThreadGapsBench)
