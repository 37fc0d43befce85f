# Reading a 200 MB model's GGUF header: the bytes that come from the disk, against ggml's own reader.
add_executable(GGUFHeaderBench ${CMAKE_CURRENT_LIST_DIR}/GGUFHeaderBench.cpp)
target_link_libraries(GGUFHeaderBench PRIVATE PellumarRuntime ggml-base benchmark::benchmark)
pellumar_warnings(GGUFHeaderBench)
