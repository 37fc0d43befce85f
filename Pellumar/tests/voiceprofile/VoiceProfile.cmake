# The Voice profile model and the Dictionary tab's page model, tested without a window; and the
# program that draws each state of the Personalisation page's Dictionary tab for a look by eye,
# checking on the way that each state shows.
set(PELLUMAR_VOICE_PROFILE_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR}/window)
file(GLOB PELLUMAR_VOICE_PROFILE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp)
pellumar_test(PellumarVoiceProfileTests
  SOURCES ${PELLUMAR_VOICE_PROFILE_TESTS}
  LIBS PellumarApp PellumarTesting
  MODULE PellumarApp
)

add_executable(PellumarVoiceProfileShots ${PELLUMAR_VOICE_PROFILE_WINDOW_DIR}/VoiceProfileShots.cpp)
target_include_directories(PellumarVoiceProfileShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_VOICE_PROFILE_WINDOW_DIR}/../..)
target_link_libraries(PellumarVoiceProfileShots PRIVATE PellumarApp PellumarSettingsplugin PellumarHistoryplugin
                      PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarVoiceProfileShots)
pellumar_shots_tests(VoiceProfile PellumarVoiceProfileShots voiceprofile LIGHT)
