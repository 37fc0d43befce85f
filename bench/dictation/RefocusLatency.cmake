# Bringing a dictation's target back to the front on the real X11 backend, under a window
# manager: the benchmark runs itself inside testing/data/with-window-manager.sh.
add_executable(RefocusLatencyBench ${CMAKE_CURRENT_LIST_DIR}/RefocusLatencyBench.cpp)
target_include_directories(RefocusLatencyBench PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(RefocusLatencyBench PRIVATE PellumarRuntime PellumarPlatform Qt6::Core benchmark::benchmark)
target_compile_definitions(RefocusLatencyBench PRIVATE
  PELLUMAR_WITH_WINDOW_MANAGER="${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh")
pellumar_warnings(RefocusLatencyBench)
