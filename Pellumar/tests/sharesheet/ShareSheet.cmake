# The share sheet's model, tested without a window, and its Copy on the real X11 clipboard. The
# card is drawn with fonts, so the executable takes the desktop tests' main (a Qt widget
# application, on X11 under xvfb-run); each test runs on a private display.
file(GLOB PELLUMAR_SHARE_SHEET_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
add_executable(PellumarShareSheetTests ${PELLUMAR_SHARE_SHEET_TESTS})
target_include_directories(PellumarShareSheetTests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarShareSheetTests PRIVATE PellumarApp PellumarTesting PellumarDesktopTestMain
                      Qt6::Widgets GTest::gtest)
pellumar_warnings(PellumarShareSheetTests)
# Each run on an X server of its own, whose clipboard no test beside it can take.
pellumar_private_display_tests(PellumarShareSheetTests)
gtest_discover_tests(PellumarShareSheetTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT})

# The sheet's pictures over the Insights page, at 1x and 2x.
add_executable(PellumarShareSheetShots ${CMAKE_CURRENT_LIST_DIR}/window/ShareSheetShots.cpp)
target_include_directories(PellumarShareSheetShots PRIVATE ${CMAKE_CURRENT_LIST_DIR}
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT> ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(PellumarShareSheetShots PRIVATE PellumarApp PellumarSettingsplugin PellumarHistoryplugin
                      PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarShareSheetShots)
pellumar_shots_tests(ShareSheet PellumarShareSheetShots sharesheet LIGHT)
