# Downloading and verifying a 1 GiB model over loopback HTTPS: throughput and peak memory.
add_executable(ModelDownloadBench ${CMAKE_CURRENT_LIST_DIR}/ModelDownloadBench.cpp)
target_link_libraries(ModelDownloadBench PRIVATE PellumarBenchQtMain PellumarRuntime PellumarTesting benchmark::benchmark)
pellumar_warnings(ModelDownloadBench)
