# The inserter on a headless sway of its own (testing/data/with-sway.sh): the virtual keyboard,
# data control and sway's focused window, with a foot terminal as the target.
if(PELLUMAR_BUILD_TESTS)
  file(GLOB PELLUMAR_WAYLAND_INSERTION_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/insertion/desktop/wayland/*.cpp)
  pellumar_test(PellumarWaylandInsertionTests
    SOURCES ${PELLUMAR_WAYLAND_INSERTION_TESTS}
    LIBS PellumarRuntime
    MODULE PellumarRuntime
    ROOT ${CMAKE_CURRENT_SOURCE_DIR}/tests
  )
  set_target_properties(PellumarWaylandInsertionTests PROPERTIES
    CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/testing/data/with-sway.sh)
endif()
