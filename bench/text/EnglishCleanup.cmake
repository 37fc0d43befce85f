# The English clean-up pass and its content guard over dictation-sized transcripts.
add_executable(EnglishCleanupBench ${CMAKE_CURRENT_LIST_DIR}/EnglishCleanupBench.cpp)
target_link_libraries(EnglishCleanupBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(EnglishCleanupBench)
