# The recording overlay's panel: the focused-window query on the real X11 backend under a window
# manager, the placement of the panel on each phase change, and the frames and processor time of
# the window on screen (idle, listening, a waiting review) against a plain Qt Quick window; the
# benchmark runs itself inside testing/data/with-window-manager.sh.
add_executable(OverlayPanelBench ${CMAKE_CURRENT_LIST_DIR}/OverlayPanelBench.cpp)
target_include_directories(OverlayPanelBench PRIVATE ${CMAKE_CURRENT_LIST_DIR}
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(OverlayPanelBench PRIVATE PellumarApp PellumarOverlay PellumarOverlayplugin Qt6::Gui Qt6::Quick
                      benchmark::benchmark)
target_compile_definitions(OverlayPanelBench PRIVATE
  PELLUMAR_WITH_WINDOW_MANAGER="${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh")
pellumar_warnings(OverlayPanelBench)
