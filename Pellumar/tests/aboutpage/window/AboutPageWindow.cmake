# The About page in a real settings window on the X server: the copied report reaches the
# desktop's clipboard (read back by xclip), and a check for updates shows the updater's alert.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(PellumarAboutPageWindowTests ${CMAKE_CURRENT_LIST_DIR}/AboutPageWindowTest.cpp)
target_include_directories(PellumarAboutPageWindowTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(PellumarAboutPageWindowTests PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting
                      Qt6::Test GTest::gtest)
pellumar_warnings(PellumarAboutPageWindowTests)
# On an X server (xcb) of its own, where the clipboard is the desktop's and xclip reads it back.
pellumar_private_display_tests(PellumarAboutPageWindowTests)
gtest_discover_tests(PellumarAboutPageWindowTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
pellumar_discovered_tests_environment(PellumarAboutPageWindowTests "QT_QPA_PLATFORM=set:xcb" "QT_QUICK_BACKEND=set:software")
