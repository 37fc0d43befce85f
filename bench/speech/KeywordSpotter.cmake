# The keyword spotter over an hour of CTC frames, against one plain pass over the same frames.
add_executable(KeywordSpotterBench ${CMAKE_CURRENT_LIST_DIR}/KeywordSpotterBench.cpp)
target_link_libraries(KeywordSpotterBench PRIVATE TidewrightAudio benchmark::benchmark)
pellumar_warnings(KeywordSpotterBench)
