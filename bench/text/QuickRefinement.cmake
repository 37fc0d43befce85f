# Quick refinement (spoken commands, cues, fillers, instant refine, guard) over dictation-sized texts.
add_executable(QuickRefinementBench ${CMAKE_CURRENT_LIST_DIR}/QuickRefinementBench.cpp)
target_link_libraries(QuickRefinementBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(QuickRefinementBench)
