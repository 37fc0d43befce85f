# One tick of the settings' permission watch on the main thread, over the desktop's real services
# (the sound server's sources, the accessibility bus, the display's input extension). Goal: under
# 5 ms a tick, so that the once-a-second watch never holds up the settings window.
add_executable(SettingsPermissionTickBench ${CMAKE_CURRENT_LIST_DIR}/SettingsPermissionTickBench.cpp)
target_include_directories(SettingsPermissionTickBench PRIVATE ${PROJECT_SOURCE_DIR}/Pellumar/src)
target_link_libraries(SettingsPermissionTickBench PRIVATE PellumarApp PellumarBenchQtMain benchmark::benchmark)
pellumar_warnings(SettingsPermissionTickBench)
