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
pellumar_shots_tests(SnippetsPage PellumarSnippetsPageShots snippets LIGHT)
