# The Parakeet recogniser engine's decode of 10 s against the bare recogniser call it makes.
add_executable(ParakeetRecognizerEngineBench ${CMAKE_CURRENT_LIST_DIR}/ParakeetRecognizerEngineBench.cpp)
target_link_libraries(ParakeetRecognizerEngineBench PRIVATE PellumarRuntime PellumarTesting PellumarBenchQtMain)
pellumar_warnings(ParakeetRecognizerEngineBench)
