# The tray panel built from its QML module, in a window of its own: showing, closing and drops,
# and a program that draws the panel for a look by eye.
set(PELLUMAR_TRAY_PANEL_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(PellumarTrayPanelWindowTests ${PELLUMAR_TRAY_PANEL_WINDOW_DIR}/TrayPanelWindowTest.cpp)
target_include_directories(PellumarTrayPanelWindowTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_TRAY_PANEL_WINDOW_DIR}/../..)
target_link_libraries(PellumarTrayPanelWindowTests PRIVATE PellumarApp PellumarTrayPanelplugin PellumarTesting
                      Qt6::Test GTest::gtest)
pellumar_warnings(PellumarTrayPanelWindowTests)
gtest_discover_tests(PellumarTrayPanelWindowTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
pellumar_discovered_tests_environment(PellumarTrayPanelWindowTests "QT_QPA_PLATFORM=set:offscreen" "QT_QUICK_BACKEND=set:software")

add_executable(PellumarTrayPanelShots ${PELLUMAR_TRAY_PANEL_WINDOW_DIR}/TrayPanelShots.cpp)
target_include_directories(PellumarTrayPanelShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_TRAY_PANEL_WINDOW_DIR}/../..)
target_link_libraries(PellumarTrayPanelShots PRIVATE PellumarApp PellumarTrayPanelplugin PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarTrayPanelShots)
pellumar_shots_tests(TrayPanel PellumarTrayPanelShots traypanel LIGHT)

# Under Openbox nothing composites: the panel's window is cut to its card, at 1x and 2x, read back
# with the shape extension.
add_executable(PellumarTrayPanelDesktopTests ${PELLUMAR_TRAY_PANEL_WINDOW_DIR}/TrayPanelShapeDesktopTest.cpp)
target_include_directories(PellumarTrayPanelDesktopTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_TRAY_PANEL_WINDOW_DIR}/../..)
target_link_libraries(PellumarTrayPanelDesktopTests PRIVATE PellumarApp PellumarTrayPanelplugin PellumarTesting
                      PellumarDesktopTestMain Qt6::Widgets GTest::gtest X11 Xext)
# The window manager check names the line edit window the desktop tests type into.
target_compile_definitions(PellumarTrayPanelDesktopTests PRIVATE PELLUMAR_LINE_EDIT_WINDOW="$<TARGET_FILE:PellumarLineEditWindow>")
set_target_properties(PellumarTrayPanelDesktopTests PROPERTIES UNITY_BUILD OFF)
pellumar_warnings(PellumarTrayPanelDesktopTests)
foreach(scale 1 2)
  add_test(NAME TrayPanelWindow.CutWithoutACompositor.${scale}x
    COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh
            $<TARGET_FILE:PellumarTrayPanelDesktopTests> --gtest_filter=TrayPanelShapeDesktop.*)
  set_tests_properties(TrayPanelWindow.CutWithoutACompositor.${scale}x PROPERTIES ENVIRONMENT "QT_SCALE_FACTOR=${scale}")
endforeach()
