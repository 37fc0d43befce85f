# The file-transcription run with an engine that answers at once: the loop's own cost per hour of
# audio, and the memory a 60-minute recording takes against a 1-minute one.
add_executable(FileTranscriptionBench ${CMAKE_CURRENT_LIST_DIR}/FileTranscriptionBench.cpp)
target_link_libraries(FileTranscriptionBench PRIVATE PellumarRuntime benchmark::benchmark Qt6::Core)
pellumar_warnings(FileTranscriptionBench)
