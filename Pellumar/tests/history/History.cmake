# The history model: over a store whose calls complete on command, and over a real store in a
# temporary folder. A program of its own, so that it builds without every other screen's tests.
file(GLOB PELLUMAR_HISTORY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/support/*.h)
pellumar_test(PellumarHistoryTests
  SOURCES ${PELLUMAR_HISTORY_TESTS}
  LIBS PellumarApp
  MODULE PellumarApp
)
