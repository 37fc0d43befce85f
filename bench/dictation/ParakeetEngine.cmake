# Real-time factor and memory of our Parakeet engine against the pinned tree's own parakeet-cli, on
# the same model file, recording and thread count. The peer is built from the same tree in a build
# of its own below this build folder (its examples never enter our build), as a dependency of this
# benchmark only.
include(ExternalProject)
ExternalProject_Add(parakeet_cli_build
  SOURCE_DIR "${PELLUMAR_WHISPER_DIR}"
  BINARY_DIR "${CMAKE_BINARY_DIR}/parakeet-cli"
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DWHISPER_BUILD_EXAMPLES=ON
             -DWHISPER_BUILD_TESTS=OFF -DWHISPER_BUILD_SERVER=OFF -DWHISPER_SDL2=OFF -DWHISPER_CURL=OFF
             -DWHISPER_FFMPEG=OFF -DGGML_CCACHE=OFF "-DCMAKE_C_FLAGS=-w" "-DCMAKE_CXX_FLAGS=-w"
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target parakeet-cli --parallel 2
  BUILD_BYPRODUCTS "${CMAKE_BINARY_DIR}/parakeet-cli/bin/parakeet-cli"
  INSTALL_COMMAND ""
  EXCLUDE_FROM_ALL TRUE
)

add_executable(ParakeetEngineBench ${CMAKE_CURRENT_LIST_DIR}/ParakeetEngineBench.cpp)
target_link_libraries(ParakeetEngineBench PRIVATE PellumarBenchQtMain PellumarRuntime PellumarTesting
                      benchmark::benchmark Qt6::Core)
target_compile_definitions(ParakeetEngineBench PRIVATE
  PELLUMAR_PARAKEET_CLI="${CMAKE_BINARY_DIR}/parakeet-cli/bin/parakeet-cli")
add_dependencies(ParakeetEngineBench parakeet_cli_build)
pellumar_warnings(ParakeetEngineBench)
