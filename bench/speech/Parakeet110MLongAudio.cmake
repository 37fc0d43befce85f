# The 110M runtime on an hour of audio from a file: the real-time factor of the whole path
# (windows, encoder, seams, TDT decoding) on the generated model, and the growth of the peak
# resident memory after the first windows, which must stay flat.
add_executable(Parakeet110MLongAudioBench ${CMAKE_CURRENT_LIST_DIR}/Parakeet110MLongAudioBench.cpp)
target_link_libraries(Parakeet110MLongAudioBench PRIVATE ParakeetRuntime PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(Parakeet110MLongAudioBench)
