# The written-forms pass over dictation-sized transcripts.
add_executable(WrittenFormsBench ${CMAKE_CURRENT_LIST_DIR}/WrittenFormsBench.cpp)
target_link_libraries(WrittenFormsBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(WrittenFormsBench)
