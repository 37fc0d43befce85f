# The file-transcription run with an engine that answers at once (the loop's own cost per hour of
# audio, and the memory a 60-minute recording takes against a 1-minute one), and with the Whisper
# engine on a generated model of the tiny shape (its real-time factor).
add_executable(FileTranscriptionBench ${CMAKE_CURRENT_LIST_DIR}/FileTranscriptionBench.cpp)
target_link_libraries(FileTranscriptionBench PRIVATE PellumarTesting PellumarRuntime benchmark::benchmark Qt6::Core)
pellumar_warnings(FileTranscriptionBench)
