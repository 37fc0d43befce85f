# `pellumar transcribe` with the Parakeet v3 engine, each run a new process as a user starts it,
# against the pinned tree's parakeet-cli on the same file, recording and thread count. Ours is the
# test host of the command (the same program with the test catalogue's reader, which pins the
# generated model in place of the published file); the peer comes from the separate build of the
# tree's programs (WhisperEngine.cmake): cmake --build build --target whisper_cli_build.
add_executable(ParakeetTranscribeCommandBench ${CMAKE_CURRENT_LIST_DIR}/ParakeetTranscribeCommandBench.cpp)
add_dependencies(ParakeetTranscribeCommandBench pellumarTestHost)
target_link_libraries(ParakeetTranscribeCommandBench PRIVATE PellumarRuntime PellumarTesting benchmark::benchmark Qt6::Core)
target_compile_definitions(ParakeetTranscribeCommandBench PRIVATE
  PELLUMAR_PARAKEET_CLI="${CMAKE_BINARY_DIR}/whisper-cli/bin/parakeet-cli"
  PELLUMAR_TRANSCRIBE_COMMAND="$<TARGET_FILE:pellumarTestHost>")
pellumar_warnings(ParakeetTranscribeCommandBench)
# Without parakeet-cli the program ends with this status, which the suite reports as a skip.
set_property(TARGET ParakeetTranscribeCommandBench PROPERTY PELLUMAR_BENCH_SKIP_RETURN_CODE 2)
# The brief run: the generated model and the 5 s recording, one round (support/Brief.h).
set_property(TARGET ParakeetTranscribeCommandBench PROPERTY PELLUMAR_BENCH_SMOKE_ARGUMENTS none)
