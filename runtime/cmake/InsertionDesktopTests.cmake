# The inserter against the real X server, with the desktop tests' main (a Qt GUI application on xcb).
if(PELLUMAR_BUILD_TESTS)
  file(GLOB PELLUMAR_INSERTION_DESKTOP_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/insertion/desktop/*.cpp)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_executable(PellumarInsertionDesktopTests ${PELLUMAR_INSERTION_DESKTOP_TESTS})
  target_include_directories(PellumarInsertionDesktopTests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(PellumarInsertionDesktopTests PRIVATE PellumarRuntime PellumarTesting PellumarDesktopTestMain Qt6::Widgets GTest::gtest)
  pellumar_warnings(PellumarInsertionDesktopTests)
  # They own the X server's focus, keyboard and clipboard while they run: nothing runs beside them.
  gtest_discover_tests(PellumarInsertionDesktopTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT} PROPERTIES RUN_SERIAL TRUE)
endif()
