# A section switch in the settings window, from the click on a sidebar row to the first frame of
# the new page: Models (every card of the catalogue over a models folder) beside Keyboard, in one
# run (goal: both under 100 ms), and the Models page's own work on the main thread at the click.
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(SettingsSectionSwitchBench ${CMAKE_CURRENT_LIST_DIR}/SettingsSectionSwitchBench.cpp)
target_include_directories(SettingsSectionSwitchBench PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PROJECT_SOURCE_DIR}/Pellumar/tests ${PROJECT_SOURCE_DIR}/Pellumar/tests/settingswindow/window)
target_link_libraries(SettingsSectionSwitchBench PRIVATE PellumarApp PellumarSettingsplugin PellumarOverlayplugin
                      PellumarOverlay PellumarTesting Qt6::Quick Qt6::Test benchmark::benchmark)
pellumar_warnings(SettingsSectionSwitchBench)
