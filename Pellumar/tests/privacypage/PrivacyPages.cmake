# The models of the Settings section's privacy page, the Insertions page and the About page. A
# program of its own, so that it builds without every other screen's tests.
file(GLOB PELLUMAR_PRIVACY_PAGES_TESTS CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/../insertionspage/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/../aboutpage/*.cpp)
pellumar_test(PellumarPrivacyPagesTests
  SOURCES ${PELLUMAR_PRIVACY_PAGES_TESTS}
  LIBS PellumarApp PellumarTesting
  MODULE PellumarApp
)
