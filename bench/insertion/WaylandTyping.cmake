# Typing on a Wayland desktop through our virtual keyboard against wtype, the wlroots desktops'
# own typist, on the same headless sway: the benchmark runs itself inside testing/data/with-sway.sh.
add_executable(WaylandTypingBench ${CMAKE_CURRENT_LIST_DIR}/WaylandTypingBench.cpp)
target_link_libraries(WaylandTypingBench PRIVATE PellumarPlatform Qt6::Core benchmark::benchmark)
target_compile_definitions(WaylandTypingBench PRIVATE PELLUMAR_WITH_SWAY="${PROJECT_SOURCE_DIR}/testing/data/with-sway.sh")
pellumar_warnings(WaylandTypingBench)
