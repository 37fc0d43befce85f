# One drawing of the Formatting page's model, with no formatting model and with all seven
# installed (goal: under 1 ms, and no look at the disk).
add_executable(FormattingPageBench ${CMAKE_CURRENT_LIST_DIR}/FormattingPageBench.cpp)
target_include_directories(FormattingPageBench PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(FormattingPageBench PRIVATE PellumarApp benchmark::benchmark)
pellumar_warnings(FormattingPageBench)
