# The Transcribe page's models, tested without a window (over the file transcription's coordinator
# rig); and the program that draws each state of the page in the settings window for a look by
# eye, checking on the way that each state shows and that a drop on the page queues the files.
set(PELLUMAR_TRANSCRIBE_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB PELLUMAR_TRANSCRIBE_PAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp)
pellumar_test(PellumarTranscribePageTests
  SOURCES ${PELLUMAR_TRANSCRIBE_PAGE_TESTS}
  LIBS PellumarApp
  MODULE PellumarApp
)

add_executable(PellumarTranscribePageShots ${PELLUMAR_TRANSCRIBE_PAGE_DIR}/window/TranscribePageShots.cpp)
target_include_directories(PellumarTranscribePageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_TRANSCRIBE_PAGE_DIR}/..)
target_link_libraries(PellumarTranscribePageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarHistoryplugin
                      PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarTranscribePageShots)
pellumar_shots_tests(TranscribePage PellumarTranscribePageShots transcribe LIGHT)
