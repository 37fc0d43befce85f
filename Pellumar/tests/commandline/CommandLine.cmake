# The command-line tool: its installer, the PATH check, the Transcribe page's section over them,
# and the `pellumar transcribe` command run as a program. A program of its own, so that it builds
# without the rest of the application's tests.
file(GLOB PELLUMAR_COMMAND_LINE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
pellumar_test(PellumarCommandLineTests
  SOURCES ${PELLUMAR_COMMAND_LINE_TESTS}
  LIBS PellumarApp
  MODULE PellumarApp
)
target_compile_definitions(PellumarCommandLineTests PRIVATE PELLUMAR_CLI_BINARY="$<TARGET_FILE:pellumarTestHost>")
add_dependencies(PellumarCommandLineTests pellumarTestHost)

# The section drawn in each of its states and banners, in one run, for a look by eye.
add_executable(PellumarCommandLineToolShots ${CMAKE_CURRENT_LIST_DIR}/window/CommandLineToolShots.cpp)
target_include_directories(PellumarCommandLineToolShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(PellumarCommandLineToolShots PRIVATE PellumarApp PellumarSettingsplugin PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarCommandLineToolShots)
pellumar_shots_tests(CommandLineTool PellumarCommandLineToolShots commandline LIGHT)
