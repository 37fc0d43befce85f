# The settings window built from its QML module, in a window of its own: the routing, presence
# and sizing tests, and a program that draws every section for a look by eye.
set(PELLUMAR_SETTINGS_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(PellumarSettingsWindowTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/SettingsWindowTest.cpp)
target_include_directories(PellumarSettingsWindowTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarSettingsWindowTests PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting
                      Qt6::Test GTest::gtest)
pellumar_warnings(PellumarSettingsWindowTests)
gtest_discover_tests(PellumarSettingsWindowTests DISCOVERY_MODE PRE_TEST
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  # Offscreen, where minimising works without a window manager.
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")

add_executable(PellumarSettingsWindowShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/SettingsWindowShots.cpp)
target_include_directories(PellumarSettingsWindowShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarSettingsWindowShots PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarSettingsWindowShots)
set(PELLUMAR_SETTINGS_SHOTS ${CMAKE_BINARY_DIR}/screenshots/settings)
foreach(scale 1 2)
  add_test(NAME SettingsWindow.Shots.${scale}x
    COMMAND PellumarSettingsWindowShots --out ${PELLUMAR_SETTINGS_SHOTS} --suffix -${scale}x)
  set_tests_properties(SettingsWindow.Shots.${scale}x PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software")
endforeach()

# The Shortcuts screen on the Keyboard page, and its pictures.
add_executable(PellumarShortcutsScreenTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/ShortcutsScreenTest.cpp)
target_include_directories(PellumarShortcutsScreenTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarShortcutsScreenTests PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting
                      Qt6::Test GTest::gtest)
pellumar_warnings(PellumarShortcutsScreenTests)
gtest_discover_tests(PellumarShortcutsScreenTests DISCOVERY_MODE PRE_TEST
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")

add_executable(PellumarShortcutsScreenShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/ShortcutsScreenShots.cpp)
target_include_directories(PellumarShortcutsScreenShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarShortcutsScreenShots PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarShortcutsScreenShots)
foreach(scale 1 2)
  add_test(NAME ShortcutsScreen.Shots.${scale}x
    COMMAND PellumarShortcutsScreenShots --out ${PELLUMAR_SETTINGS_SHOTS} --suffix -${scale}x)
  set_tests_properties(ShortcutsScreen.Shots.${scale}x PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software")
endforeach()

# The Formatting content of the Personalisation page, and its pictures.
add_executable(PellumarFormattingPageShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/FormattingPageShots.cpp)
target_include_directories(PellumarFormattingPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarFormattingPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarFormattingPageShots)
foreach(scale 1 2)
  add_test(NAME FormattingPage.Shots.${scale}x
    COMMAND PellumarFormattingPageShots --out ${PELLUMAR_SETTINGS_SHOTS} --suffix -${scale}x)
  set_tests_properties(FormattingPage.Shots.${scale}x PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software")
endforeach()

add_executable(PellumarFormattingPageWindowTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/FormattingPageWindowTest.cpp)
target_include_directories(PellumarFormattingPageWindowTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarFormattingPageWindowTests PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting
                      Qt6::Test GTest::gtest)
pellumar_warnings(PellumarFormattingPageWindowTests)
gtest_discover_tests(PellumarFormattingPageWindowTests DISCOVERY_MODE PRE_TEST
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
# The Dictation page (its previews draw with the overlay's items) and its pictures.
add_executable(PellumarDictationPageTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/DictationPageTest.cpp)
target_include_directories(PellumarDictationPageTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarDictationPageTests PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting Qt6::Test GTest::gtest)
pellumar_warnings(PellumarDictationPageTests)
gtest_discover_tests(PellumarDictationPageTests DISCOVERY_MODE PRE_TEST
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")

add_executable(PellumarDictationPageShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/DictationPageShots.cpp)
target_include_directories(PellumarDictationPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarDictationPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarDictationPageShots)
foreach(scale 1 2)
  add_test(NAME DictationPage.Shots.${scale}x
    COMMAND PellumarDictationPageShots --out ${PELLUMAR_SETTINGS_SHOTS} --suffix -${scale}x)
  set_tests_properties(DictationPage.Shots.${scale}x PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software")
endforeach()

# The Keyboard page's activation key, languages and links, and the Permissions page: pictures.
add_executable(PellumarKeyboardPageShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/KeyboardPageShots.cpp)
target_include_directories(PellumarKeyboardPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarKeyboardPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting
                      PellumarShotFolder)
pellumar_warnings(PellumarKeyboardPageShots)
foreach(scale 1 2)
  add_test(NAME KeyboardPage.Shots.${scale}x
    COMMAND PellumarKeyboardPageShots --out ${PELLUMAR_SETTINGS_SHOTS} --suffix -${scale}x)
  set_tests_properties(KeyboardPage.Shots.${scale}x PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software")
endforeach()

# The Settings section's privacy page, the Insertions page and the About page: pictures.
add_executable(PellumarPrivacyPagesShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/PrivacyPagesShots.cpp)
target_include_directories(PellumarPrivacyPagesShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarPrivacyPagesShots PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting
                      PellumarShotFolder)
pellumar_warnings(PellumarPrivacyPagesShots)
foreach(scale 1 2)
  add_test(NAME PrivacyPages.Shots.${scale}x
    COMMAND PellumarPrivacyPagesShots --out ${PELLUMAR_SETTINGS_SHOTS} --suffix -${scale}x)
  set_tests_properties(PrivacyPages.Shots.${scale}x PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software")
endforeach()
# The General page's pictures: its usage cards, model card, startup and recording-HUD cards.
add_executable(PellumarOverviewPageShots ${PELLUMAR_SETTINGS_WINDOW_DIR}/OverviewPageShots.cpp)
target_include_directories(PellumarOverviewPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarOverviewPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarOverviewPageShots)
foreach(scale 1 2)
  add_test(NAME OverviewPage.Shots.${scale}x
    COMMAND PellumarOverviewPageShots --out ${PELLUMAR_SETTINGS_SHOTS} --suffix -${scale}x)
  set_tests_properties(OverviewPage.Shots.${scale}x PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software")
  # On a desktop that prefers the light appearance.
  add_test(NAME OverviewPage.Shots.light.${scale}x
    COMMAND PellumarOverviewPageShots --light --out ${PELLUMAR_SETTINGS_SHOTS}/light --suffix -${scale}x)
  set_tests_properties(OverviewPage.Shots.light.${scale}x PROPERTIES
    ENVIRONMENT "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software")
endforeach()

# The pill size section's sliders, dragged in a window of their own.
add_executable(PellumarPillSizeWindowTests ${PELLUMAR_SETTINGS_WINDOW_DIR}/PillSizeWindowTest.cpp)
target_include_directories(PellumarPillSizeWindowTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(PellumarPillSizeWindowTests PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting Qt6::Test GTest::gtest)
pellumar_warnings(PellumarPillSizeWindowTests)
gtest_discover_tests(PellumarPillSizeWindowTests DISCOVERY_MODE PRE_TEST
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
