# The v3 runtime on an hour of audio with the generated model: real-time factor and resident
# memory of the file path (one window and one read held) against the samples path (the whole
# recording in memory).
add_executable(ParakeetLongAudioBench ${CMAKE_CURRENT_LIST_DIR}/ParakeetLongAudioBench.cpp)
target_link_libraries(ParakeetLongAudioBench PRIVATE ParakeetRuntime PellumarTesting benchmark::benchmark)
pellumar_warnings(ParakeetLongAudioBench)
