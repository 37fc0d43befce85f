# The history store with 10,000 dictations: listing the History page's 500 newest and opening
# the store; and keeping the recording of a failed hour-long dictation, sealed in chunks.
add_executable(HistoryStoreBench ${CMAKE_CURRENT_LIST_DIR}/HistoryStoreBench.cpp)
target_link_libraries(HistoryStoreBench PRIVATE PellumarStorage PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(HistoryStoreBench)

add_executable(RecordingSealBench ${CMAKE_CURRENT_LIST_DIR}/RecordingSealBench.cpp)
target_link_libraries(RecordingSealBench PRIVATE PellumarStorage PellumarTesting benchmark::benchmark Qt6::Core)
pellumar_warnings(RecordingSealBench)

# Deleting the standard history of 10,000 dictations, and exporting a 100 MB audio archive.
find_package(SQLite3 REQUIRED)
add_executable(HistoryDeletionBench ${CMAKE_CURRENT_LIST_DIR}/HistoryDeletionBench.cpp)
target_link_libraries(HistoryDeletionBench PRIVATE PellumarStorage PellumarTesting benchmark::benchmark Qt6::Core
                      SQLite::SQLite3)
pellumar_warnings(HistoryDeletionBench)
