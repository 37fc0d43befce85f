# Hashing a model file: throughput and peak memory of the streamed SHA-256.
add_executable(ModelVerificationBench ${CMAKE_CURRENT_LIST_DIR}/ModelVerificationBench.cpp)
target_link_libraries(ModelVerificationBench PRIVATE PellumarCore benchmark::benchmark)
pellumar_warnings(ModelVerificationBench)
