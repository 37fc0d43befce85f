# Stop -> processed text of 5 s and 30 s recordings through the finish of a dictation, against the
# bare decode of the same audio through the engine (the generated model with the tiny model's
# shapes).
add_executable(PellumarDictationFinishBench
  ${CMAKE_CURRENT_LIST_DIR}/DictationFinishBench.cpp
  ${PROJECT_SOURCE_DIR}/Pellumar/tests/dictation/support/ManualDictationClock.cpp)
target_include_directories(PellumarDictationFinishBench PRIVATE
  $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT> ${PROJECT_SOURCE_DIR}/Pellumar/tests)
target_link_libraries(PellumarDictationFinishBench PRIVATE PellumarApp PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarDictationFinishBench)
set_property(TARGET PellumarDictationFinishBench PROPERTY PELLUMAR_BENCH_SMOKE_ARGUMENTS --benchmark_filter=BM_StopToProcessedText/5/)
