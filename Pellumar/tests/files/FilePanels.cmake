# The file panels are widgets: their tests run in a QApplication of their own, offscreen.
add_executable(PellumarFilePanelTests ${CMAKE_CURRENT_LIST_DIR}/FilePanelPresenterTest.cpp
               ${CMAKE_CURRENT_LIST_DIR}/RecordingPanelFiltersTest.cpp)
target_link_libraries(PellumarFilePanelTests PRIVATE PellumarApp PellumarTesting Qt6::Widgets GTest::gtest)
pellumar_warnings(PellumarFilePanelTests)
gtest_discover_tests(PellumarFilePanelTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT})
