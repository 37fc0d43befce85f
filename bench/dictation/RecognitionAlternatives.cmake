# The choice among recognition alternatives with a full vocabulary.
add_executable(RecognitionAlternativesBench ${CMAKE_CURRENT_LIST_DIR}/RecognitionAlternativesBench.cpp)
target_link_libraries(RecognitionAlternativesBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(RecognitionAlternativesBench)
