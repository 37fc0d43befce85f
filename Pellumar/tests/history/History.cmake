# The history model over a store whose calls complete on command. A program of its own, so that it
# builds without every other screen's tests; the real store's tests are in keyring/.
file(GLOB PELLUMAR_HISTORY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/support/*.h)
pellumar_test(PellumarHistoryTests
  SOURCES ${PELLUMAR_HISTORY_TESTS}
  LIBS PellumarApp PellumarTesting
  MODULE PellumarApp
)
include(${CMAKE_CURRENT_LIST_DIR}/keyring/HistoryKeyring.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/window/HistoryWindow.cmake)
