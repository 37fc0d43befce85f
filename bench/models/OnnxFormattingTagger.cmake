# The ONNX formatting tagger through the runner: a 200-word dictation tagged whole, against running
# the same windows on the session alone.
add_executable(OnnxFormattingTaggerBench ${CMAKE_CURRENT_LIST_DIR}/OnnxFormattingTaggerBench.cpp)
target_link_libraries(OnnxFormattingTaggerBench PRIVATE PellumarBenchQtMain PellumarRuntime PellumarTesting PellumarPlatform benchmark::benchmark)
pellumar_warnings(OnnxFormattingTaggerBench)
