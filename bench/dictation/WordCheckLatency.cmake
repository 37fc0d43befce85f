# What the word check adds after a dictation, step by step: the candidate search, the decode of the
# recording, the frames and scores of the windows, and the whole check through the service.
add_executable(PellumarWordCheckLatencyBench ${CMAKE_CURRENT_LIST_DIR}/WordCheckLatencyBench.cpp)
target_link_libraries(PellumarWordCheckLatencyBench PRIVATE PellumarRuntime PellumarBenchQtMain benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarWordCheckLatencyBench)
