# The insertion of a finished dictation, the capture of a selection and its edit by voice, and the
# input a dictation takes from the application in front (its keys, the mouse trigger), on a
# real desktop: a Qt line edit and an xterm, each in a process of its own, under a window manager
# (testing/data/with-window-manager.sh), with the real clipboard, keyboard, accessibility and
# window backends. The executable takes the desktop tests' main (an X11 Qt application) and is run
# whole inside the harness, one desktop for its cases.
set(PELLUMAR_TWO_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR})

add_executable(PellumarLineEditWindow ${PELLUMAR_TWO_WINDOW_DIR}/LineEditWindow.cpp)
target_link_libraries(PellumarLineEditWindow PRIVATE Qt6::Widgets)
pellumar_warnings(PellumarLineEditWindow)

# A multi-line target, for the edits by voice that write lines.
add_executable(PellumarTextEditWindow ${PELLUMAR_TWO_WINDOW_DIR}/TextEditWindow.cpp)
target_link_libraries(PellumarTextEditWindow PRIVATE Qt6::Widgets)
pellumar_warnings(PellumarTextEditWindow)

file(GLOB PELLUMAR_TWO_WINDOW_TESTS CONFIGURE_DEPENDS ${PELLUMAR_TWO_WINDOW_DIR}/*Test.cpp)
add_executable(PellumarTwoWindowInsertionTests ${PELLUMAR_TWO_WINDOW_TESTS})
target_include_directories(PellumarTwoWindowInsertionTests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
                           $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>)
target_link_libraries(PellumarTwoWindowInsertionTests PRIVATE PellumarApp PellumarTesting PellumarDesktopTestMain Qt6::Widgets GTest::gtest
                      X11 PellumarTinyQwen3Model)
target_compile_definitions(PellumarTwoWindowInsertionTests PRIVATE
  PELLUMAR_LINE_EDIT_WINDOW="$<TARGET_FILE:PellumarLineEditWindow>"
  PELLUMAR_TEXT_EDIT_WINDOW="$<TARGET_FILE:PellumarTextEditWindow>")
add_dependencies(PellumarTwoWindowInsertionTests PellumarLineEditWindow PellumarTextEditWindow)
pellumar_warnings(PellumarTwoWindowInsertionTests)
# The barrier that waits for the window manager includes Xlib, whose macros Qt's headers must
# not meet in a shared batch.
target_sources(PellumarTwoWindowInsertionTests PRIVATE ${PROJECT_SOURCE_DIR}/Pellumar/tests/insertion/desktop/support/WindowManagerBarrier.cpp)
set_source_files_properties(${PROJECT_SOURCE_DIR}/Pellumar/tests/insertion/desktop/support/WindowManagerBarrier.cpp
                            TARGET_DIRECTORY PellumarTwoWindowInsertionTests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

add_test(NAME TwoWindowInsertion.UnderAWindowManager
  COMMAND ${PROJECT_SOURCE_DIR}/testing/data/with-window-manager.sh
          $<TARGET_FILE:PellumarTwoWindowInsertionTests>)
