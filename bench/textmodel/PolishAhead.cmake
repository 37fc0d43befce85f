# The stop of a long dictation whose pieces were polished ahead, against formatting the whole text
# after the stop, over the generated Qwen3 model.
add_executable(PolishAheadBench ${CMAKE_CURRENT_LIST_DIR}/PolishAheadBench.cpp)
target_link_libraries(PolishAheadBench PRIVATE PellumarTextModel PellumarTinyQwen3Model PellumarPlatform PellumarCore
                      benchmark::benchmark)
pellumar_warnings(PolishAheadBench)
