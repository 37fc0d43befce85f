# The word check: scoring terms on an hour of CTC frames, and finding candidates among heard words.
add_executable(WordCheckBench ${CMAKE_CURRENT_LIST_DIR}/WordCheckBench.cpp)
target_link_libraries(WordCheckBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(WordCheckBench)
