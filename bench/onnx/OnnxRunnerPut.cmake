# A tensor's bytes through the ONNX runner: `put` of 8, 16, 32 and 64 MB in one run, the figure
# for 64 MB against the 8 MB one scaled up (the framing is linear when the two agree).
add_executable(OnnxRunnerPutBench ${CMAKE_CURRENT_LIST_DIR}/OnnxRunnerPutBench.cpp)
target_link_libraries(OnnxRunnerPutBench PRIVATE PellumarBenchQtMain PellumarPlatform benchmark::benchmark)
pellumar_warnings(OnnxRunnerPutBench)
