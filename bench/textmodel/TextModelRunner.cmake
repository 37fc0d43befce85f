# The application's text-model runner (over its runtime) on a generated model of Qwen3-1.7B's width:
# load time, first-token latency, tokens per second and memory, against a bare llama.cpp decode loop
# over the same file.
add_executable(TextModelRunnerBench ${CMAKE_CURRENT_LIST_DIR}/TextModelRunnerBench.cpp)
target_include_directories(TextModelRunnerBench PRIVATE $<TARGET_PROPERTY:PellumarTextModel,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(TextModelRunnerBench PRIVATE PellumarTextModel PellumarTinyQwen3Model PellumarPlatform
                      PellumarTesting pellumar_llama benchmark::benchmark)
pellumar_warnings(TextModelRunnerBench)
