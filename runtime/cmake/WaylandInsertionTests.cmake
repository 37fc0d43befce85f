# The inserter on a headless sway of its own (testing/data/with-sway.sh), started for the run of
# the whole program: the virtual keyboard, data control and sway's focused window, with a foot
# terminal as the target.
if(PELLUMAR_BUILD_TESTS)
  file(GLOB PELLUMAR_WAYLAND_INSERTION_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/insertion/desktop/wayland/*.cpp)
  pellumar_test_executable(PellumarWaylandInsertionTests
    SOURCES ${PELLUMAR_WAYLAND_INSERTION_TESTS}
    LIBS PellumarRuntime
    MODULE PellumarRuntime
    ROOT ${CMAKE_CURRENT_SOURCE_DIR}/tests
  )
  # The Qt Quick target, on Qt's Wayland platform.
  find_package(Qt6 REQUIRED COMPONENTS Gui Qml Quick)
  add_executable(PellumarQuickLineEditWindow ${CMAKE_CURRENT_SOURCE_DIR}/tests/insertion/desktop/wayland/window/QuickLineEditWindow.cpp)
  target_link_libraries(PellumarQuickLineEditWindow PRIVATE Qt6::Gui Qt6::Qml Qt6::Quick)
  pellumar_warnings(PellumarQuickLineEditWindow)
  target_compile_definitions(PellumarWaylandInsertionTests PRIVATE
    PELLUMAR_QUICK_LINE_EDIT_WINDOW="$<TARGET_FILE:PellumarQuickLineEditWindow>")
  add_dependencies(PellumarWaylandInsertionTests PellumarQuickLineEditWindow)
  add_test(NAME WaylandInsertion.OnAHeadlessSway
    COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-sway.sh $<TARGET_FILE:PellumarWaylandInsertionTests>)
  set_tests_properties(WaylandInsertion.OnAHeadlessSway PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endif()
