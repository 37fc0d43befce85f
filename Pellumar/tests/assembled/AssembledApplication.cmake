# The application as PellumarApplication assembles it, in the test's own process, with fakes only
# at the desktop's edge (recorder, hot keys, clipboard, keyboard, accessibility, windows) and a
# real history store in a temporary folder. The tray menu is a widget, so the executable takes
# the desktop tests' main (a Qt widget application).
# The desktop's own settings (GSettings, in memory) are changed from the tests through GIO.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_ASSEMBLED_GIO REQUIRED IMPORTED_TARGET gio-2.0)
find_package(SQLite3 REQUIRED)
file(GLOB PELLUMAR_ASSEMBLED_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp)
add_executable(PellumarAssembledApplicationTests ${PELLUMAR_ASSEMBLED_TESTS})
# The store's own connection is watched through the storage tests' access to it.
target_include_directories(PellumarAssembledApplicationTests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PROJECT_SOURCE_DIR}/storage/src ${PROJECT_SOURCE_DIR}/storage/tests)
# The tray panel and the settings window are built from their QML modules, as in the application's binary.
target_link_libraries(PellumarAssembledApplicationTests PRIVATE PellumarApp PellumarTrayPanelplugin PellumarDesignplugin
                      PellumarSettingsplugin PellumarOnboardingplugin PellumarOverlayplugin
                      PellumarTesting PellumarTinyQwen3Model PellumarDesktopTestMain PellumarShotFolder
                      Qt6::Widgets GTest::gtest PkgConfig::PELLUMAR_ASSEMBLED_GIO SQLite::SQLite3)
pellumar_warnings(PellumarAssembledApplicationTests)
# The cue sounds the application ships, for the tests that play them on a sound server.
target_compile_definitions(PellumarAssembledApplicationTests PRIVATE
                           PELLUMAR_SHIPPED_SOUNDS="${PROJECT_SOURCE_DIR}/Pellumar/resources/Sounds")
# The assembled application maps its windows: each test maps them on a private display of its own,
# never on the shared one, where tests that send the pointer's buttons to a window of their own
# must not find one of these over it. So they run beside every other test.
pellumar_private_display_tests(PellumarAssembledApplicationTests)
# The cases that decode a long recording with the real speech runtime hold a lock of their own, one
# at a time: two of them side by side on a computer of two processors were each more than five
# times slower than alone, past their waits. The program's other cases run beside everything else.
set(PELLUMAR_ASSEMBLED_DECODING "TranscribeStreamOnASoundServerTest.*:WholeReadingTest.*")
gtest_discover_tests(PellumarAssembledApplicationTests DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  TEST_FILTER "${PELLUMAR_ASSEMBLED_DECODING}" TEST_LIST PellumarAssembledApplicationTests_DECODING
  PROPERTIES RESOURCE_LOCK pellumar-long-decode)
gtest_discover_tests(PellumarAssembledApplicationTests DISCOVERY_MODE PRE_TEST
  DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  TEST_FILTER "-${PELLUMAR_ASSEMBLED_DECODING}")
# Each section of the assembled application's settings window drawn for a look by eye, at 1x and
# 2x, on the screen of the other pictures (offscreen, so the desktop main leaves the platform alone;
# named by its file, so that no private display is started for it).
foreach(scale 1 2)
  add_test(NAME AssembledSettingsWindow.Shots.${scale}x
    COMMAND $<TARGET_FILE:PellumarAssembledApplicationTests> --gtest_filter=AssembledApplicationTest.EverySectionOfTheSettingsWindowShowsItsPage)
  set_tests_properties(AssembledSettingsWindow.Shots.${scale}x PROPERTIES LABELS pictures ENVIRONMENT
    "DISPLAY=;PELLUMAR_SHOTS_OUT=${CMAKE_BINARY_DIR}/screenshots/settingswindow;PELLUMAR_SHOTS_SUFFIX=-${scale}x;QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software;QT_QPA_PLATFORM=offscreen:configfile=${PELLUMAR_SHOTS_SCREEN}")
endforeach()
