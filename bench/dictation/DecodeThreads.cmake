# Decode time of a 5 s and a 60 s recording at 1 to 8 decoder threads, with and without a load
# the benchmark puts on the machine: the figures the default thread count is chosen from.
add_executable(DecodeThreadsBench ${CMAKE_CURRENT_LIST_DIR}/DecodeThreadsBench.cpp)
target_include_directories(DecodeThreadsBench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(DecodeThreadsBench PRIVATE PellumarTesting PellumarRuntime Qt6::Core)
pellumar_warnings(DecodeThreadsBench)
set_property(TARGET DecodeThreadsBench PROPERTY PELLUMAR_BENCH_SMOKE_ARGUMENTS none)
