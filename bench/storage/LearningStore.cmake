# The learning store: correcting a dictation with 100 and 1,000 rules and Dictionary words (the
# opened collections kept by the store), and counting a copied spelling among 1,000 candidates.
add_executable(LearningStoreBench ${CMAKE_CURRENT_LIST_DIR}/LearningStoreBench.cpp)
target_link_libraries(LearningStoreBench PRIVATE PellumarStorage PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(LearningStoreBench)
