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
# Offscreen on a screen large enough that the window keeps its size at 2x.
foreach(scale 1 2)
  add_test(NAME TranscribePage.Shots.${scale}x
    COMMAND PellumarTranscribePageShots --out ${CMAKE_BINARY_DIR}/screenshots/transcribe --suffix -${scale}x)
  set_tests_properties(TranscribePage.Shots.${scale}x PROPERTIES ENVIRONMENT
    "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software;QT_QPA_PLATFORM=offscreen:configfile=${PELLUMAR_TRANSCRIBE_PAGE_DIR}/../history/window/OffscreenScreen.json")
endforeach()
