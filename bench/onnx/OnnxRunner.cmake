# The ONNX runner on the Cohere decoder loop with caches of the real shapes, against the same loop
# inside Node alone (decoder-loop.js, run with the runner's Node.js and package).
add_executable(OnnxRunnerBench ${CMAKE_CURRENT_LIST_DIR}/OnnxRunnerBench.cpp)
target_link_libraries(OnnxRunnerBench PRIVATE PellumarBenchQtMain PellumarRuntime PellumarTesting PellumarPlatform benchmark::benchmark)
target_compile_definitions(OnnxRunnerBench PRIVATE PELLUMAR_BENCH_DECODER_LOOP="${CMAKE_CURRENT_LIST_DIR}/decoder-loop.js")
pellumar_warnings(OnnxRunnerBench)
