# The insights view model and its store calls: a program of their own, so that they build without
# the rest of the application's tests.
pellumar_test(PellumarInsightsTests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/InsightsViewModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HistoryInsightsStoreTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScriptedInsightsStore.h
  LIBS PellumarApp Qt6::Test
  MODULE PellumarApp
)
