# The snippet library, the Snippets page's models and the installed applications, tested without a
# window; and the program that draws each state of the page in the settings window for a look by
# eye, checking on the way that each state shows.
set(PELLUMAR_SNIPPETS_WINDOW_DIR ${CMAKE_CURRENT_LIST_DIR}/window)
file(GLOB PELLUMAR_SNIPPETS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp)
pellumar_test(PellumarSnippetsTests
  SOURCES ${PELLUMAR_SNIPPETS_TESTS}
  LIBS PellumarApp
  MODULE PellumarApp
)

add_executable(PellumarSnippetsPageShots ${PELLUMAR_SNIPPETS_WINDOW_DIR}/SnippetsPageShots.cpp)
target_include_directories(PellumarSnippetsPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_SNIPPETS_WINDOW_DIR}/../..)
target_link_libraries(PellumarSnippetsPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarHistoryplugin
                      PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarSnippetsPageShots)
# Offscreen on a screen large enough that the window keeps its size at 2x.
foreach(scale 1 2)
  add_test(NAME SnippetsPage.Shots.${scale}x
    COMMAND PellumarSnippetsPageShots --out ${CMAKE_BINARY_DIR}/screenshots/snippets --suffix -${scale}x)
  set_tests_properties(SnippetsPage.Shots.${scale}x PROPERTIES ENVIRONMENT
    "QT_SCALE_FACTOR=${scale};QT_QUICK_BACKEND=software;QT_QPA_PLATFORM=offscreen:configfile=${PELLUMAR_SNIPPETS_WINDOW_DIR}/../../history/window/OffscreenScreen.json")
endforeach()
