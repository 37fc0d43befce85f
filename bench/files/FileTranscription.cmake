# The file-transcription run with an engine that answers at once (the loop's own cost per hour of
# audio, and the memory a 60-minute recording takes against a 1-minute one), and with the Whisper
# engine on a generated model of the tiny shape (its real-time factor); and a whole 10- and
# 20-minute file against whisper-cli (built on demand: cmake --build build --target whisper_cli_build).
add_executable(FileTranscriptionBench ${CMAKE_CURRENT_LIST_DIR}/FileTranscriptionBench.cpp)
target_link_libraries(FileTranscriptionBench PRIVATE PellumarTesting PellumarRuntime benchmark::benchmark Qt6::Core)
pellumar_warnings(FileTranscriptionBench)
target_compile_definitions(FileTranscriptionBench PRIVATE
  PELLUMAR_WHISPER_CLI="${CMAKE_BINARY_DIR}/whisper-cli/bin/whisper-cli")
