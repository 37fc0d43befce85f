# The Insights page's texts, figures and chart geometry, tested without a window; and the program
# that draws the page's states in the settings window for a look by eye.
set(PELLUMAR_INSIGHTS_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB PELLUMAR_INSIGHTS_PAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
pellumar_test(PellumarInsightsPageTests
  SOURCES ${PELLUMAR_INSIGHTS_PAGE_TESTS}
  LIBS PellumarApp Qt6::Test
  MODULE PellumarApp
)

add_executable(PellumarInsightsPageShots ${PELLUMAR_INSIGHTS_PAGE_DIR}/window/InsightsPageShots.cpp)
target_include_directories(PellumarInsightsPageShots PRIVATE $<TARGET_PROPERTY:PellumarApp,PELLUMAR_PRIVATE_ROOT>
                           ${PELLUMAR_INSIGHTS_PAGE_DIR}/..)
target_link_libraries(PellumarInsightsPageShots PRIVATE PellumarApp PellumarSettingsplugin PellumarHistoryplugin
                      PellumarTesting PellumarShotFolder)
pellumar_warnings(PellumarInsightsPageShots)
# An installed application's icon in the breakdown card.
target_compile_definitions(PellumarInsightsPageShots PRIVATE
                           PELLUMAR_SHOTS_APP_ICON="${PROJECT_SOURCE_DIR}/Pellumar/resources/icons/pellumar.svg")
pellumar_shots_tests(InsightsPage PellumarInsightsPageShots insights LIGHT)
