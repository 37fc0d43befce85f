# The speech recogniser's own cost (its queue, cancellation relay and transcript) over a bare call
# of the runtime adapter it drives, on the generated 110M model folder.
add_executable(SpeechRecognizerOverheadBench ${CMAKE_CURRENT_LIST_DIR}/SpeechRecognizerOverheadBench.cpp)
target_link_libraries(SpeechRecognizerOverheadBench PRIVATE TidewrightAudio PellumarTesting benchmark::benchmark)
pellumar_warnings(SpeechRecognizerOverheadBench)
