# The Parakeet window encoders: encoder time per window length (real-time factor) against the
# library's own decode of the same window, and the peak resident memory of all window lengths
# loaded against one, on a generated model of the v3 encoder's width.
add_executable(ParakeetEncoderBench ${CMAKE_CURRENT_LIST_DIR}/ParakeetEncoderBench.cpp)
target_link_libraries(ParakeetEncoderBench PRIVATE ParakeetRuntime PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(ParakeetEncoderBench)
