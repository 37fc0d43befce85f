# The text inserter's insert() on the paste and typing paths.
add_executable(InsertionBench ${CMAKE_CURRENT_LIST_DIR}/InsertionBench.cpp)
target_link_libraries(InsertionBench PRIVATE PellumarBenchQtMain PellumarRuntime PellumarTesting benchmark::benchmark)
pellumar_warnings(InsertionBench)
