# The recording overlay's panel: the focused-window query on the real X11 backend under a window
# manager, and the placement of the panel on each phase change; the benchmark runs itself inside
# testing/data/with-window-manager.sh.
add_executable(OverlayPanelBench ${CMAKE_CURRENT_LIST_DIR}/OverlayPanelBench.cpp)
target_include_directories(OverlayPanelBench PRIVATE ${CMAKE_CURRENT_LIST_DIR}
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(OverlayPanelBench PRIVATE PellumarApp Qt6::Gui benchmark::benchmark)
target_compile_definitions(OverlayPanelBench PRIVATE
  PELLUMAR_WITH_WINDOW_MANAGER="${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh")
pellumar_warnings(OverlayPanelBench)
