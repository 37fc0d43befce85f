# Importing a Dictionary file of a million lines into an empty store, and reading the words back
# as the Voice profile page does after an import; the same rows written bare into SQLite are its floor.
find_package(SQLite3 REQUIRED)
add_executable(DictionaryImportBench ${CMAKE_CURRENT_LIST_DIR}/DictionaryImportBench.cpp)
target_link_libraries(DictionaryImportBench PRIVATE PellumarStorage PellumarTesting benchmark::benchmark Qt6::Core
                      SQLite::SQLite3)
pellumar_warnings(DictionaryImportBench)
