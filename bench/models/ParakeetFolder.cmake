# A Parakeet model folder's manifest check on a 1 GiB folder against sha256sum of the same files,
# and the Parakeet audio reader's speed and memory on an hour of audio.
add_executable(ParakeetFolderBench ${CMAKE_CURRENT_LIST_DIR}/ParakeetFolderBench.cpp)
target_link_libraries(ParakeetFolderBench PRIVATE ParakeetRuntime benchmark::benchmark)
pellumar_warnings(ParakeetFolderBench)
