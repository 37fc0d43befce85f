# One frame of the voice drawing (the dot plate and the loops braid) on the overlay's grids.
add_executable(VoiceDrawingBench ${CMAKE_CURRENT_LIST_DIR}/VoiceDrawingBench.cpp)
target_include_directories(VoiceDrawingBench PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/Pellumar/src)
target_link_libraries(VoiceDrawingBench PRIVATE PellumarApp benchmark::benchmark)
pellumar_warnings(VoiceDrawingBench)
