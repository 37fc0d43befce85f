# Every text of the Insights page's cards over an all-time report of three years of daily use: the
# recap, the four metric cards and the usage chart's texts and geometry (goal: under 5 ms).
add_executable(PellumarInsightsPageBench ${CMAKE_CURRENT_LIST_DIR}/InsightsPageBench.cpp)
target_include_directories(PellumarInsightsPageBench PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarInsightsPageBench PRIVATE PellumarApp PellumarBenchQtMain benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarInsightsPageBench)
