# The history database: SQLite through its C interface.
find_package(SQLite3 REQUIRED)
target_link_libraries(PellumarStorage PRIVATE SQLite::SQLite3)
