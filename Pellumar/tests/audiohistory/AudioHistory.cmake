# The audio history's model and page model over an archive whose calls complete on command. A
# program of its own, so that it builds without every other screen's tests.
file(GLOB PELLUMAR_AUDIO_HISTORY_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/support/*.h)
pellumar_test(PellumarAudioHistoryTests
  SOURCES ${PELLUMAR_AUDIO_HISTORY_TESTS}
  LIBS PellumarApp PellumarTesting
  MODULE PellumarApp
)
include(${CMAKE_CURRENT_LIST_DIR}/window/AudioHistoryWindow.cmake)
