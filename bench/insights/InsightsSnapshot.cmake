# The usage snapshot of the Overview page and the tray over 10,000 to 1,000,000 dictations, in the
# order the store reads them and shuffled, and with one dictation stamped 1970 that stretches the
# day lists back over 20,000 days.
add_executable(InsightsSnapshotBench ${CMAKE_CURRENT_LIST_DIR}/InsightsSnapshotBench.cpp)
target_link_libraries(InsightsSnapshotBench PRIVATE PellumarStorage benchmark::benchmark Qt6::Core)
pellumar_warnings(InsightsSnapshotBench)
