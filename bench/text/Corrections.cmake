# The user's correction rules over dictation-sized texts, and the first build of the common words.
add_executable(CorrectionsBench ${CMAKE_CURRENT_LIST_DIR}/CorrectionsBench.cpp)
target_link_libraries(CorrectionsBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(CorrectionsBench)
