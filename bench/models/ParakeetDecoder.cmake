# The Parakeet CPU decoders: µs per decoder step and per greedy window, and the beam search's time
# per frame at beam 16 on a joint that always prefers duration 0, each against the BLAS calls alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_BENCH_OPENBLAS REQUIRED IMPORTED_TARGET openblas)
add_executable(ParakeetDecoderBench ${CMAKE_CURRENT_LIST_DIR}/ParakeetDecoderBench.cpp)
target_link_libraries(ParakeetDecoderBench PRIVATE ParakeetRuntime PkgConfig::PELLUMAR_BENCH_OPENBLAS benchmark::benchmark)
pellumar_warnings(ParakeetDecoderBench)
