# Playing a 60-second archived recording: from the click (unsealing it in memory) until the sound
# server runs its stream and asks for the first samples, and how far peak memory grows.
add_executable(ArchivePlaybackBench ${CMAKE_CURRENT_LIST_DIR}/ArchivePlaybackBench.cpp)
target_link_libraries(ArchivePlaybackBench PRIVATE PellumarStorage PellumarPlatform PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(ArchivePlaybackBench)
