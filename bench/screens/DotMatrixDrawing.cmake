# One painted frame of the dot matrix: the plate's step and the batched paint into an image.
add_executable(DotMatrixDrawingBench ${CMAKE_CURRENT_LIST_DIR}/DotMatrixDrawingBench.cpp)
target_include_directories(DotMatrixDrawingBench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(DotMatrixDrawingBench PRIVATE PellumarOverlay benchmark::benchmark)
pellumar_warnings(DotMatrixDrawingBench)
