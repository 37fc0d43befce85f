# The History page's model: search and scope over the 500 loaded dictations per keystroke, a load
# of the 500 newest sealed dictations, and the first and later searches over 10,000.
add_executable(PellumarHistoryPageBench ${CMAKE_CURRENT_LIST_DIR}/HistoryPageBench.cpp)
target_include_directories(PellumarHistoryPageBench PRIVATE
  $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT> ${PROJECT_SOURCE_DIR}/Pellumar/tests)
target_link_libraries(PellumarHistoryPageBench PRIVATE PellumarApp PellumarTesting PellumarBenchQtMain benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarHistoryPageBench)
