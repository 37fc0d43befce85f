# Dictionary repair of dictation-sized texts against a large Dictionary.
add_executable(DictionaryRepairBench ${CMAKE_CURRENT_LIST_DIR}/DictionaryRepairBench.cpp)
target_link_libraries(DictionaryRepairBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(DictionaryRepairBench)
