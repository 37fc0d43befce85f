# The Audio tab of the History section in the settings window, drawn in each of its states for a
# look by eye.
set(PELLUMAR_AUDIO_HISTORY_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(PellumarAudioHistoryShots ${PELLUMAR_AUDIO_HISTORY_WINDOW_DIR}/AudioHistoryShots.cpp)
target_include_directories(PellumarAudioHistoryShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_AUDIO_HISTORY_WINDOW_DIR}/../..)
target_link_libraries(PellumarAudioHistoryShots PRIVATE PellumarApp PellumarSettingsplugin PellumarHistoryplugin
                      PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarAudioHistoryShots)
# The History section's sample icons.
target_compile_definitions(PellumarAudioHistoryShots PRIVATE
                           PELLUMAR_HISTORY_WINDOW_DIR="${PELLUMAR_AUDIO_HISTORY_WINDOW_DIR}/../../history/window")
foreach(scale 1 2)
  add_test(NAME AudioHistory.Shots.${scale}x
    COMMAND PellumarAudioHistoryShots --out ${CMAKE_BINARY_DIR}/screenshots/audiohistory --suffix -${scale}x)
  set_tests_properties(AudioHistory.Shots.${scale}x PROPERTIES ENVIRONMENT
    "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software;QT_QPA_PLATFORM=offscreen:configfile=${PELLUMAR_AUDIO_HISTORY_WINDOW_DIR}/../../history/window/OffscreenScreen.json")
endforeach()
