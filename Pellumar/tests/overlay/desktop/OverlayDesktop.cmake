# The recording overlay's window on a real desktop: a Qt line edit in a process of its own has the
# keyboard while the overlay shows over it, under a window manager
# (testing/data/with-window-manager.sh), read back with xprop, xwininfo and xdotool as the user's
# tools see it. The overlay's QML root is linked in, as in the application.
set(PELLUMAR_OVERLAY_DESKTOP_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(PellumarOverlayDesktopTests ${PELLUMAR_OVERLAY_DESKTOP_DIR}/OverlayWindowDesktopTest.cpp)
target_include_directories(PellumarOverlayDesktopTests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarOverlayDesktopTests PRIVATE PellumarApp PellumarOverlayplugin PellumarDesignplugin
                      PellumarTesting PellumarDesktopTestMain Qt6::Widgets GTest::gtest)
target_compile_definitions(PellumarOverlayDesktopTests PRIVATE
  PELLUMAR_LINE_EDIT_WINDOW="$<TARGET_FILE:PellumarLineEditWindow>")
add_dependencies(PellumarOverlayDesktopTests PellumarLineEditWindow)
pellumar_warnings(PellumarOverlayDesktopTests)

add_test(NAME OverlayWindow.UnderAWindowManager
  COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh
          $<TARGET_FILE:PellumarOverlayDesktopTests>)
