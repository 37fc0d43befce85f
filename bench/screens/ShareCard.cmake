# The usage card rendered at 2400 × 1260 and encoded as PNG, as every copy or save does: time and
# peak memory (goal: render and encode under 150 ms).
add_executable(PellumarShareCardBench ${CMAKE_CURRENT_LIST_DIR}/ShareCardBench.cpp)
target_link_libraries(PellumarShareCardBench PRIVATE PellumarShareCard benchmark::benchmark)
pellumar_warnings(PellumarShareCardBench)
