# The recording overlay's window on a real desktop: a Qt line edit in a process of its own has the
# keyboard while the overlay shows over it, under a window manager
# (testing/data/with-window-manager.sh), read back with xprop, xwininfo and xdotool as the user's
# tools see it. The overlay's QML root is linked in, as in the application.
set(PELLUMAR_OVERLAY_DESKTOP_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(PellumarOverlayDesktopTests ${PELLUMAR_OVERLAY_DESKTOP_DIR}/OverlayWindowDesktopTest.cpp
               ${PELLUMAR_OVERLAY_DESKTOP_DIR}/NotchPeekDesktopTest.cpp
               ${PELLUMAR_OVERLAY_DESKTOP_DIR}/OverlayWindowShapeDesktopTest.cpp)
target_include_directories(PellumarOverlayDesktopTests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarOverlayDesktopTests PRIVATE PellumarApp PellumarOverlayplugin PellumarDesignplugin
                      PellumarTesting PellumarDesktopTestMain Qt6::Widgets GTest::gtest X11 Xext)
target_compile_definitions(PellumarOverlayDesktopTests PRIVATE
  PELLUMAR_LINE_EDIT_WINDOW="$<TARGET_FILE:PellumarLineEditWindow>"
  PELLUMAR_PEEK_SHOTS="${CMAKE_BINARY_DIR}/screenshots/peek")
add_dependencies(PellumarOverlayDesktopTests PellumarLineEditWindow)
pellumar_warnings(PellumarOverlayDesktopTests)
# The barrier that waits for the window manager includes Xlib, whose macros Qt's headers must
# not meet in a shared batch.
target_sources(PellumarOverlayDesktopTests PRIVATE ${PROJECT_SOURCE_DIR}/Pellumar/tests/insertion/desktop/support/WindowManagerBarrier.cpp)
set_source_files_properties(${PROJECT_SOURCE_DIR}/Pellumar/tests/insertion/desktop/support/WindowManagerBarrier.cpp
                            TARGET_DIRECTORY PellumarOverlayDesktopTests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

add_test(NAME OverlayWindow.UnderAWindowManager
  COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh
          $<TARGET_FILE:PellumarOverlayDesktopTests> --gtest_filter=OverlayWindowDesktop.*)

# Under Openbox nothing composites: the overlay's window is cut to what it draws, at 1x and 2x, read
# back with the shape extension, and uncut while the test plays a compositing manager.
foreach(scale 1 2)
  add_test(NAME OverlayWindow.CutWithoutACompositor.${scale}x
    COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh
            $<TARGET_FILE:PellumarOverlayDesktopTests>
            --gtest_filter=OverlayWindowShapeDesktop.*-OverlayWindowShapeDesktop.WithoutADisplayThereIsNothingToCut)
  set_tests_properties(OverlayWindow.CutWithoutACompositor.${scale}x PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=${scale}")
endforeach()

# The peek at the last dictation over a screen that reports a camera housing (no screen here
# does, so the test hands one in), at 1x and 2x; the picture of the shown card is kept.
foreach(scale 1 2)
  add_test(NAME NotchPeek.UnderAWindowManager.${scale}x
    COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh
            $<TARGET_FILE:PellumarOverlayDesktopTests> --gtest_filter=NotchPeekDesktop.*)
  set_tests_properties(NotchPeek.UnderAWindowManager.${scale}x PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=${scale}")
endforeach()

# Without a reachable display: alone in its process, whose environment names a display where no X
# server listens from the start (the case asks for it beside itself).
add_test(NAME OverlayWindow.WithoutADisplay
  COMMAND $<TARGET_FILE:PellumarOverlayDesktopTests> --gtest_filter=OverlayWindowShapeDesktop.WithoutADisplayThereIsNothingToCut)
set_tests_properties(OverlayWindow.WithoutADisplay PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
