# The transcribe.cpp engine's live stream on the generated one-duration model: the cost of each 0.1 s
# feed beside an offline run of the same audio, and the lag from a word's end to its commit.
add_executable(TranscribeStreamBench ${CMAKE_CURRENT_LIST_DIR}/TranscribeStreamBench.cpp)
target_link_libraries(TranscribeStreamBench PRIVATE PellumarBenchQtMain PellumarRuntime PellumarTesting
                      benchmark::benchmark Qt6::Core)
pellumar_warnings(TranscribeStreamBench)
