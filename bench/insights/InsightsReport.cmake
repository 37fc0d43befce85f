# The Insights page's report over 100,000 dictations across three years, for every range, and all
# time with one dictation stamped 1970 that stretches the window back over 20,000 days.
add_executable(InsightsReportBench ${CMAKE_CURRENT_LIST_DIR}/InsightsReportBench.cpp)
target_link_libraries(InsightsReportBench PRIVATE PellumarStorage benchmark::benchmark Qt6::Core)
pellumar_warnings(InsightsReportBench)
