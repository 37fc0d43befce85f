# One evaluation of the Models page over every card (goal: under 2 ms), and the same turned into
# the rows the page's QML reads.
add_executable(ModelsPageBench ${CMAKE_CURRENT_LIST_DIR}/ModelsPageBench.cpp)
target_include_directories(ModelsPageBench PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(ModelsPageBench PRIVATE PellumarApp benchmark::benchmark)
pellumar_warnings(ModelsPageBench)
