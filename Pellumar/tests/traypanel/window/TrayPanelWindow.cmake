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
