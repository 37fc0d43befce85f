# Decode time of our Whisper engine against whisper.cpp's own whisper-cli, built from the same
# pinned tree in a separate build (so its examples never enter our build), on the same model
# file and thread count. That separate build is made on demand, not with every build of the
# benchmarks: cmake --build build --target whisper_cli_build. It builds the tree's parakeet-cli
# too, the peer of the Parakeet engine's benchmark, on the same ggml.
include(ExternalProject)
ExternalProject_Add(whisper_cli_build
  SOURCE_DIR "${PELLUMAR_WHISPER_DIR}"
  BINARY_DIR "${CMAKE_BINARY_DIR}/whisper-cli"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DWHISPER_BUILD_EXAMPLES=ON
             -DWHISPER_BUILD_TESTS=OFF -DWHISPER_BUILD_SERVER=OFF -DWHISPER_SDL2=OFF -DWHISPER_CURL=OFF
             -DGGML_CCACHE=OFF "-DCMAKE_C_FLAGS=-w" "-DCMAKE_CXX_FLAGS=-w"
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target whisper-cli parakeet-cli --parallel 3
  BUILD_BYPRODUCTS "${CMAKE_BINARY_DIR}/whisper-cli/bin/whisper-cli" "${CMAKE_BINARY_DIR}/whisper-cli/bin/parakeet-cli"
  INSTALL_COMMAND ""
  EXCLUDE_FROM_ALL TRUE
)

# The engine's side runs in a host of its own that links the engine and what it needs, not the
# benchmark's libraries: its start and resident memory are then the engine's, as whisper-cli's are
# its own. Shared libraries that nothing it links uses are left out of it.
add_executable(WhisperEngineHost ${CMAKE_CURRENT_LIST_DIR}/WhisperEngineHost.cpp)
target_link_libraries(WhisperEngineHost PRIVATE PellumarRuntime Qt6::Core)
target_include_directories(WhisperEngineHost PRIVATE ${PROJECT_SOURCE_DIR}/testing/include)
target_link_options(WhisperEngineHost PRIVATE -Wl,--as-needed)
# mold takes a batch out of our static libraries to define a library function that a shared
# library the engine uses asks for (cld2 asks for std::string's), though libstdc++ defines it
# already: the batch brings the Parakeet runtime and the downloads with it, and so OpenBLAS, Qt
# Network and xkbcommon, 42 libraries where the engine needs 20, some 6 ms at every start. The GNU
# linker takes from an archive only what the program's own objects use.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_link_options(WhisperEngineHost PRIVATE -fuse-ld=bfd)
endif()
pellumar_warnings(WhisperEngineHost)
set_property(TARGET WhisperEngineHost PROPERTY PELLUMAR_BENCH_HELPER ON)
if(PELLUMAR_BUILD_TESTS)
  # Qt Core, ICU, cld2 for the language check, libcrypto for the model's digest, the OpenMP runtime
  # of whisper.cpp, and the C and C++ runtimes. A link that takes in the downloads or the text
  # inserter again brings Qt Network or xkbcommon with them, and every start of the process loads
  # them all: the benchmark would then time our link, not the engine.
  add_test(NAME WhisperEngineHost.LoadsOnlyTheLibrariesTheEngineUses
    COMMAND sh ${PROJECT_SOURCE_DIR}/testing/data/needed-libraries.sh $<TARGET_FILE:WhisperEngineHost>
            libQt6Core.so.6 libicuuc.so.72 libicui18n.so.72 libcld2.so.0 libcrypto.so.3 libgomp.so.1
            libstdc++.so.6 libm.so.6 libgcc_s.so.1 libc.so.6 ld-linux-x86-64.so.2)
  set_tests_properties(WhisperEngineHost.LoadsOnlyTheLibrariesTheEngineUses PROPERTIES LABELS benchmarks)
endif()

add_executable(WhisperEngineBench ${CMAKE_CURRENT_LIST_DIR}/WhisperEngineBench.cpp)
add_dependencies(WhisperEngineBench WhisperEngineHost)
target_link_libraries(WhisperEngineBench PRIVATE PellumarTesting PellumarRuntime benchmark::benchmark Qt6::Core)
target_compile_definitions(WhisperEngineBench PRIVATE
  PELLUMAR_WHISPER_CLI="${CMAKE_BINARY_DIR}/whisper-cli/bin/whisper-cli"
  PELLUMAR_WHISPER_ENGINE_HOST="$<TARGET_FILE:WhisperEngineHost>")
pellumar_warnings(WhisperEngineBench)
set_property(TARGET WhisperEngineBench PROPERTY PELLUMAR_BENCH_SKIP_RETURN_CODE 2)
