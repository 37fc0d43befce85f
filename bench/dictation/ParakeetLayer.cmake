# The cost of our Parakeet C interface over a bare parakeet_full of the same audio on the same
# generated model (the library of the pinned tree, linked directly for the bare side).
add_executable(ParakeetLayerBench ${CMAKE_CURRENT_LIST_DIR}/ParakeetLayerBench.cpp)
target_link_libraries(ParakeetLayerBench PRIVATE PellumarTesting PellumarRuntime parakeet benchmark::benchmark Qt6::Core)
pellumar_warnings(ParakeetLayerBench)
