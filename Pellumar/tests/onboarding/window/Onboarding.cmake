# The first-run screen in the settings window: its window tests, and a program that draws each
# step for a look by eye, at 1x and 2x.
set(PELLUMAR_ONBOARDING_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR})
find_package(Qt6 REQUIRED COMPONENTS Test)

foreach(target PellumarOnboardingScreenTests PellumarOnboardingShots)
  if(target STREQUAL PellumarOnboardingScreenTests)
    add_executable(${target} ${PELLUMAR_ONBOARDING_WINDOW_DIR}/OnboardingScreenTest.cpp)
    target_link_libraries(${target} PRIVATE GTest::gtest)
  else()
    add_executable(${target} ${PELLUMAR_ONBOARDING_WINDOW_DIR}/OnboardingShots.cpp)
    target_link_libraries(${target} PRIVATE PellumarShotFolder)
  endif()
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
  target_link_libraries(${target} PRIVATE PellumarApp PellumarOnboardingplugin PellumarSettingsplugin PellumarOverlayplugin
                        PellumarDesignplugin PellumarTesting Qt6::Test)
  target_compile_definitions(${target} PRIVATE PELLUMAR_RESOURCES="${PROJECT_SOURCE_DIR}/Pellumar/resources")
  pellumar_warnings(${target})
endforeach()
gtest_discover_tests(PellumarOnboardingScreenTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
pellumar_discovered_tests_environment(PellumarOnboardingScreenTests "QT_QPA_PLATFORM=set:offscreen" "QT_QUICK_BACKEND=set:software")

pellumar_shots_tests(OnboardingScreen PellumarOnboardingShots onboarding LIGHT)

# The permissions step over the desktop's own accessibility check, on a private session bus.
add_executable(PellumarOnboardingBusTests ${PELLUMAR_ONBOARDING_WINDOW_DIR}/OnboardingAccessibilityBusTest.cpp)
target_include_directories(PellumarOnboardingBusTests PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarOnboardingBusTests PRIVATE PellumarApp PellumarTesting Qt6::Test GTest::gtest)
pellumar_warnings(PellumarOnboardingBusTests)
# The accessibility bus is published on the display's root window: a private display keeps it
# from the tests running beside it.
add_test(NAME OnboardingAccessibilityBus
         COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-private-display.sh
                 dbus-run-session -- $<TARGET_FILE:PellumarOnboardingBusTests>)
set_tests_properties(OnboardingAccessibilityBus PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
