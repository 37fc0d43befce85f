# Learning from the history: the tally over 5,000 stored dictations, and one Review alignment of
# 500 by 500 words (the largest the bound admits).
add_executable(LearnedVocabularyBench ${CMAKE_CURRENT_LIST_DIR}/LearnedVocabularyBench.cpp)
target_link_libraries(LearnedVocabularyBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(LearnedVocabularyBench)
