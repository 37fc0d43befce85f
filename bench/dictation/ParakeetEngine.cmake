# Real-time factor and memory of our Parakeet engine against the pinned tree's own parakeet-cli, on
# the same model file, recording and thread count. The peer comes from the separate build of the
# tree's programs that the Whisper engine's benchmark uses (WhisperEngine.cmake), made on demand:
# cmake --build build --target whisper_cli_build.
add_executable(ParakeetEngineBench ${CMAKE_CURRENT_LIST_DIR}/ParakeetEngineBench.cpp)
target_link_libraries(ParakeetEngineBench PRIVATE PellumarRuntime PellumarTesting benchmark::benchmark Qt6::Core)
target_compile_definitions(ParakeetEngineBench PRIVATE
  PELLUMAR_PARAKEET_CLI="${CMAKE_BINARY_DIR}/whisper-cli/bin/parakeet-cli")
pellumar_warnings(ParakeetEngineBench)
# Without parakeet-cli the program ends with this status, which the suite reports as a skip.
set_property(TARGET ParakeetEngineBench PROPERTY PELLUMAR_BENCH_SKIP_RETURN_CODE 2)
# The brief run of the suite: the generated model's cases only (the real widths are not written).
set_property(TARGET ParakeetEngineBench PROPERTY PELLUMAR_BENCH_SMOKE_ARGUMENTS
             --benchmark_min_time=0.001 "--benchmark_filter=^BM_[A-Za-z]+/0/")
