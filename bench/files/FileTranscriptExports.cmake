# Subtitle cues and the four exports of a three-hour transcript, and CTC alignment at the largest
# table the aligner accepts.
add_executable(FileTranscriptExportsBench ${CMAKE_CURRENT_LIST_DIR}/FileTranscriptExportsBench.cpp)
target_link_libraries(FileTranscriptExportsBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(FileTranscriptExportsBench)
