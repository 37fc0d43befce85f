# One load of the tray panel's model: 200 recent dictations read and fourteen days counted.
add_executable(PellumarTrayPanelBench ${CMAKE_CURRENT_LIST_DIR}/TrayPanelBench.cpp)
target_include_directories(PellumarTrayPanelBench PRIVATE
  $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT> ${PROJECT_SOURCE_DIR}/Pellumar/tests)
target_link_libraries(PellumarTrayPanelBench PRIVATE PellumarApp PellumarTesting PellumarBenchQtMain benchmark::benchmark Qt6::Core)
pellumar_warnings(PellumarTrayPanelBench)
