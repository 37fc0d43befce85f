# Capture path: cost per 1,024-sample buffer of the meters and speech activity, and the memory
# that ten minutes of live samples take.
add_executable(PellumarAudioCaptureBench ${CMAKE_CURRENT_LIST_DIR}/AudioCaptureBench.cpp)
target_link_libraries(PellumarAudioCaptureBench PRIVATE PellumarTesting PellumarRuntime benchmark::benchmark)
pellumar_warnings(PellumarAudioCaptureBench)
