# The stored JSON forms of file transcripts and checkpoints are read and written with nlohmann-json,
# kept private to the library: no public header names it.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(PellumarCore PRIVATE nlohmann_json::nlohmann_json)
