# The pasted-spelling watcher on the real X11 clipboard: another process (xclip) copies a spelling
# after an insertion and it reaches a real history store. The executable takes the desktop tests'
# main (an X11 Qt application); each test runs on a private display.
file(GLOB PELLUMAR_PASTED_SPELLING_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp)
add_executable(PellumarPastedSpellingDesktopTests ${PELLUMAR_PASTED_SPELLING_TESTS}
               ${CMAKE_CURRENT_SOURCE_DIR}/dictation/support/ManualDictationClock.cpp)
target_include_directories(PellumarPastedSpellingDesktopTests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarPastedSpellingDesktopTests PRIVATE PellumarApp PellumarTesting PellumarDesktopTestMain
                      Qt6::Widgets GTest::gtest)
pellumar_warnings(PellumarPastedSpellingDesktopTests)
# Each run on an X server of its own, whose clipboard no test beside it can take.
pellumar_private_display_tests(PellumarPastedSpellingDesktopTests)
gtest_discover_tests(PellumarPastedSpellingDesktopTests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${PELLUMAR_DISCOVERY_TIMEOUT})
