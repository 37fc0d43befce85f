# What several benchmarks share: the percentile and word helpers (headers below support/) and the entry
# point of those that need a Qt application object.
add_library(PellumarBenchQtMain STATIC ${CMAKE_CURRENT_LIST_DIR}/support/QtBenchmarkMain.cpp)
target_link_libraries(PellumarBenchQtMain PUBLIC Qt6::Core benchmark::benchmark)
pellumar_warnings(PellumarBenchQtMain)
