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
pellumar_shots_tests(AudioHistory PellumarAudioHistoryShots audiohistory LIGHT)
