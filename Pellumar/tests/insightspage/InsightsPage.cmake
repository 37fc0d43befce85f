# The Insights page's texts, figures and chart geometry, tested without a window; and the program
# that draws the page's states in the settings window for a look by eye.
set(PELLUMAR_INSIGHTS_PAGE_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB PELLUMAR_INSIGHTS_PAGE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*Test.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
pellumar_test(PellumarInsightsPageTests
  SOURCES ${PELLUMAR_INSIGHTS_PAGE_TESTS}
  LIBS PellumarApp
  MODULE PellumarApp
)
