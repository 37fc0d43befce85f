# The text-model runner on a generated model of Qwen3-1.7B's width: load time, first-token latency,
# tokens per second and memory, against a bare llama.cpp decode loop over the same file.
add_executable(LlamaTextModelBench ${CMAKE_CURRENT_LIST_DIR}/LlamaTextModelBench.cpp)
target_include_directories(LlamaTextModelBench PRIVATE $<TARGET_PROPERTY:PellumarTextModel,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(LlamaTextModelBench PRIVATE PellumarTextModel PellumarTinyQwen3Model PellumarPlatform
                      pellumar_llama benchmark::benchmark)
pellumar_warnings(LlamaTextModelBench)
