# The text-model runtime on a generated model of Qwen3-1.7B's width: the first use after an idle
# unload (its folder checked, then loaded) against the floor of hashing and loading the same file,
# and its tokens per second against a bare llama.cpp decode loop.
add_executable(VornPolishRuntimeBench ${CMAKE_CURRENT_LIST_DIR}/VornPolishRuntimeBench.cpp)
target_link_libraries(VornPolishRuntimeBench PRIVATE PellumarTextModel PellumarTinyQwen3Model PellumarPlatform
                      pellumar_llama benchmark::benchmark)
pellumar_warnings(VornPolishRuntimeBench)
