# The Dictation page's five dot-style previews, driven by their one made-up voice at 20 Hz, drawn
# in a window for some seconds: the processor time they take, as a share of one core.
add_executable(BarAnimationPreviewsBench ${CMAKE_CURRENT_LIST_DIR}/BarAnimationPreviewsBench.cpp)
target_include_directories(BarAnimationPreviewsBench PRIVATE ${CMAKE_CURRENT_LIST_DIR}
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(BarAnimationPreviewsBench PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay benchmark::benchmark)
pellumar_warnings(BarAnimationPreviewsBench)
