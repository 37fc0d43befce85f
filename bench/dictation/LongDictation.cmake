# Memory of a ten-minute dictation decoded as a long dictation: windows at pauses through the
# Whisper engine, with the generated model.
add_executable(PellumarLongDictationBench ${CMAKE_CURRENT_LIST_DIR}/LongDictationBench.cpp)
target_link_libraries(PellumarLongDictationBench PRIVATE PellumarBenchQtMain PellumarApp PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarLongDictationBench)
