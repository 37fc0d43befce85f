# The settings window built from its QML module, in a window of its own: the routing, presence
# and sizing tests, and a program that draws every section for a look by eye.
set(PELLUMAR_SETTINGS_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt6 REQUIRED COMPONENTS Test)

# The Insights charts' and the overlay style picker's drawing under the software renderer are
# tested in the same window program, and so is every page, and every card whose height follows its
# width, built in steps against itself built at once.
add_executable(PellumarSettingsWindowTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/SettingsWindowTest.cpp
               ${PELLUMAR_SETTINGS_WINDOW_DIR}/SteppedPagesLayoutTest.cpp
               ${PELLUMAR_SETTINGS_WINDOW_DIR}/SteppedCardsLayoutTest.cpp
               ${PELLUMAR_SETTINGS_WINDOW_DIR}/../../insightspage/window/InsightsChartClipTest.cpp
               ${PELLUMAR_SETTINGS_WINDOW_DIR}/RecordingHUDPickerDrawingTest.cpp)
target_include_directories(PellumarSettingsWindowTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarSettingsWindowTests PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarHistoryplugin PellumarTesting
                      Qt6::Test GTest::gtest)
pellumar_warnings(PellumarSettingsWindowTests)
# Offscreen, where minimising works without a window manager.
gtest_discover_tests(PellumarSettingsWindowTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
pellumar_discovered_tests_environment(PellumarSettingsWindowTests "QT_QPA_PLATFORM=set:offscreen" "QT_QUICK_BACKEND=set:software")
# Where the window lands under a window manager that frames it (Openbox): the title bar is part
# of what must stay on the screen.
add_test(NAME SettingsWindow.PlacementUnderAWindowManager
  COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh $<TARGET_FILE:PellumarSettingsWindowTests>
          --gtest_filter=SettingsWindowTest.TheFirstShowFits*:SettingsWindowTest.FinishingTheFirstRun*)
set_tests_properties(SettingsWindow.PlacementUnderAWindowManager PROPERTIES
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_QUICK_BACKEND=software")

# Tiled on a headless sway of its own, on a screen narrower than the window's minimum.
add_test(NAME SettingsWindow.TiledOnSway
  COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-sway.sh $<TARGET_FILE:PellumarSettingsWindowTests>
          --gtest_filter=SettingsWindowTest.ATiledWindow*)
set_tests_properties(SettingsWindow.TiledOnSway PROPERTIES
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ENVIRONMENT "QT_QPA_PLATFORM=wayland;QT_QUICK_BACKEND=software"
  SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

add_executable(PellumarSettingsWindowShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/SettingsWindowShots.cpp)
target_include_directories(PellumarSettingsWindowShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarSettingsWindowShots PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarSettingsWindowShots)
pellumar_shots_tests(SettingsWindow PellumarSettingsWindowShots settings LIGHT)

# The Shortcuts screen on the Keyboard page, and its pictures.
add_executable(PellumarShortcutsScreenTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/ShortcutsScreenTest.cpp)
target_include_directories(PellumarShortcutsScreenTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarShortcutsScreenTests PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting
                      Qt6::Test GTest::gtest)
pellumar_warnings(PellumarShortcutsScreenTests)
gtest_discover_tests(PellumarShortcutsScreenTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
pellumar_discovered_tests_environment(PellumarShortcutsScreenTests "QT_QPA_PLATFORM=set:offscreen" "QT_QUICK_BACKEND=set:software")

add_executable(PellumarShortcutsScreenShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/ShortcutsScreenShots.cpp)
target_include_directories(PellumarShortcutsScreenShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarShortcutsScreenShots PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarShortcutsScreenShots)
pellumar_shots_tests(ShortcutsScreen PellumarShortcutsScreenShots settings LIGHT)

# The Formatting content of the Personalisation page, and its pictures.
add_executable(PellumarFormattingPageShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/FormattingPageShots.cpp)
target_include_directories(PellumarFormattingPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarFormattingPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarFormattingPageShots)
pellumar_shots_tests(FormattingPage PellumarFormattingPageShots settings LIGHT)

add_executable(PellumarFormattingPageWindowTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/FormattingPageWindowTest.cpp)
target_include_directories(PellumarFormattingPageWindowTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarFormattingPageWindowTests PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting
                      Qt6::Test GTest::gtest)
pellumar_warnings(PellumarFormattingPageWindowTests)
gtest_discover_tests(PellumarFormattingPageWindowTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
pellumar_discovered_tests_environment(PellumarFormattingPageWindowTests "QT_QPA_PLATFORM=set:offscreen" "QT_QUICK_BACKEND=set:software")
# The Dictation page (its previews draw with the overlay's items) and its pictures.
add_executable(PellumarDictationPageTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/DictationPageTest.cpp)
target_include_directories(PellumarDictationPageTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarDictationPageTests PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting Qt6::Test GTest::gtest)
pellumar_warnings(PellumarDictationPageTests)
gtest_discover_tests(PellumarDictationPageTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
pellumar_discovered_tests_environment(PellumarDictationPageTests "QT_QPA_PLATFORM=set:offscreen" "QT_QUICK_BACKEND=set:software")

add_executable(PellumarDictationPageShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/DictationPageShots.cpp)
target_include_directories(PellumarDictationPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarDictationPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarDictationPageShots)
pellumar_shots_tests(DictationPage PellumarDictationPageShots settings LIGHT)

# The Keyboard page's activation key, languages and links, and the Permissions page: pictures.
add_executable(PellumarKeyboardPageShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/KeyboardPageShots.cpp)
target_include_directories(PellumarKeyboardPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarKeyboardPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting
                      PellumarShotFolder)
pellumar_warnings(PellumarKeyboardPageShots)
pellumar_shots_tests(KeyboardPage PellumarKeyboardPageShots settings LIGHT)

# The Settings section's privacy page, the Insertions page and the About page: pictures.
add_executable(PellumarPrivacyPagesShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/PrivacyPagesShots.cpp)
target_include_directories(PellumarPrivacyPagesShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarPrivacyPagesShots PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting
                      PellumarShotFolder)
pellumar_warnings(PellumarPrivacyPagesShots)
pellumar_shots_tests(PrivacyPages PellumarPrivacyPagesShots settings LIGHT)
# The General page's pictures: its usage cards, model card, startup and recording-HUD cards.
add_executable(PellumarOverviewPageShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/OverviewPageShots.cpp)
target_include_directories(PellumarOverviewPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarOverviewPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarOverviewPageShots)
pellumar_shots_tests(OverviewPage PellumarOverviewPageShots settings LIGHT)

# The pill size section's sliders, dragged in a window of their own.
add_executable(PellumarPillSizeWindowTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/PillSizeWindowTest.cpp)
target_include_directories(PellumarPillSizeWindowTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarPillSizeWindowTests PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting Qt6::Test GTest::gtest)
pellumar_warnings(PellumarPillSizeWindowTests)
gtest_discover_tests(PellumarPillSizeWindowTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
pellumar_discovered_tests_environment(PellumarPillSizeWindowTests "QT_QPA_PLATFORM=set:offscreen" "QT_QUICK_BACKEND=set:software")
