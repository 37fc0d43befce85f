# The file transcription's coordinator, its files and history, the notice and the file managers'
# action: a program of their own, so that they build without the rest of the application's tests.
pellumar_test(PellumarFileTranscriptionTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FileTranscriptionCoordinatorTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TranscriptFilesAndHistoryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileTranscriptionRecordsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileTranscriptionNotifierTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileManagerActionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CoordinatorRig.h
  LIBS PellumarApp
  MODULE PellumarApp
)

# The notice through a real org.freedesktop.Notifications server: python3-dbusmock's, on a
# private session bus.
pellumar_test_executable(PellumarTranscriptNoticeBusTests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bus/TranscriptNoticeBusTest.cpp
  LIBS PellumarApp Qt6::DBus
  MODULE PellumarApp
)
add_test(NAME TranscriptNoticeBusTest
         COMMAND dbus-run-session -- $<TARGET_FILE:PellumarTranscriptNoticeBusTests>)
