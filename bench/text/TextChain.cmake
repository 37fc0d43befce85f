# The whole text chain of a dictation as the application runs it (quick refinement, then the
# formatting pass, continuation and snippets), and its three heaviest passes on their own, from 50 to
# 10,000 words.
add_executable(TextChainBench ${CMAKE_CURRENT_LIST_DIR}/TextChainBench.cpp)
target_include_directories(TextChainBench PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(TextChainBench PRIVATE PellumarApp benchmark::benchmark Qt6::Core)
pellumar_warnings(TextChainBench)
