# The History section in the settings window: the program that draws each of its states for a
# look by eye, and the window tests (the copy reaches the X11 clipboard; the row's controls
# drive the model).
set(PELLUMAR_HISTORY_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(PellumarHistoryPageShots ${PELLUMAR_HISTORY_WINDOW_DIR}/HistoryPageShots.cpp)
target_include_directories(PellumarHistoryPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_HISTORY_WINDOW_DIR}/../.. )
target_link_libraries(PellumarHistoryPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarHistoryplugin
                      PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarHistoryPageShots)
target_compile_definitions(PellumarHistoryPageShots PRIVATE PELLUMAR_HISTORY_WINDOW_DIR="${PELLUMAR_HISTORY_WINDOW_DIR}")
pellumar_shots_tests(HistoryPage PellumarHistoryPageShots history LIGHT)

add_executable(PellumarHistoryPageWindowTests ${PELLUMAR_HISTORY_WINDOW_DIR}/HistoryPageWindowTest.cpp)
target_include_directories(PellumarHistoryPageWindowTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_HISTORY_WINDOW_DIR}/../..)
target_link_libraries(PellumarHistoryPageWindowTests PRIVATE PellumarApp PellumarSettingsplugin PellumarHistoryplugin
                      PellumarTesting Qt6::Test GTest::gtest)
pellumar_warnings(PellumarHistoryPageWindowTests)
target_compile_definitions(PellumarHistoryPageWindowTests PRIVATE PELLUMAR_HISTORY_WINDOW_DIR="${PELLUMAR_HISTORY_WINDOW_DIR}")
# On the X server (xcb), where the clipboard is the desktop's and xclip reads it back.
# Each run on an X server of its own, whose clipboard no test beside it can take.
pellumar_private_display_tests(PellumarHistoryPageWindowTests)
gtest_discover_tests(PellumarHistoryPageWindowTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
pellumar_discovered_tests_environment(PellumarHistoryPageWindowTests "QT_QPA_PLATFORM=set:xcb" "QT_QUICK_BACKEND=set:software")
