# The Snippets page per keystroke over a library of 200 snippets: the editor's warnings and errors,
# the try-it card's expansion, and the search with the card's rows (goal: each under 16 ms).
add_executable(PellumarSnippetsPageBench ${CMAKE_CURRENT_LIST_DIR}/SnippetsPageBench.cpp)
target_include_directories(PellumarSnippetsPageBench PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarSnippetsPageBench PRIVATE PellumarApp PellumarBenchQtMain benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarSnippetsPageBench)
