# whisper.cpp (with ggml) from the pinned source tree that scripts/fetch-deps unpacks.
set(PELLUMAR_WHISPER_DIR "${CMAKE_SOURCE_DIR}/.deps/whisper.cpp" CACHE PATH "whisper.cpp source tree")
if(NOT EXISTS "${PELLUMAR_WHISPER_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "whisper.cpp is missing at ${PELLUMAR_WHISPER_DIR}: run scripts/fetch-deps first")
endif()

set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
set(WHISPER_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(WHISPER_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(WHISPER_BUILD_SERVER OFF CACHE BOOL "" FORCE)
set(WHISPER_CURL OFF CACHE BOOL "" FORCE)
set(WHISPER_SDL2 OFF CACHE BOOL "" FORCE)
set(WHISPER_ALL_WARNINGS OFF CACHE BOOL "" FORCE)
set(GGML_CCACHE OFF CACHE BOOL "" FORCE)
set(GGML_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GGML_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)

add_subdirectory("${PELLUMAR_WHISPER_DIR}" "${CMAKE_BINARY_DIR}/third-party/whisper.cpp" EXCLUDE_FROM_ALL SYSTEM)

# Third-party code builds with its warnings off: its thousands of warnings would bury our build's
# progress and our own warnings. Our targets keep theirs as errors (PellumarTargets.cmake).
# The library is written for its own Release level (-O3), where the compiler vectorises the loops
# of the encoder, the decoder and the mel spectrogram that its hand-written kernels leave to it;
# our default RelWithDebInfo level (-O2) left a decode about a third slower than whisper-cli's on
# the same model. So it builds at -O3 in that configuration too, keeping the debug information.
foreach(third_party_target whisper ggml ggml-base ggml-cpu)
  if(TARGET ${third_party_target})
    target_compile_options(${third_party_target} PRIVATE -w $<$<CONFIG:RelWithDebInfo>:-O3>)
    # Its own assert()s stay as its Release build has them (off) when our checks are on
    # (PELLUMAR_CHECKS): they sit in its innermost loops, and the tests check our code, not its.
    target_compile_definitions(${third_party_target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:NDEBUG>)
  endif()
endforeach()

# ggml's matrix products for Intel's tile unit (AMX) stay out of the build. It builds for the
# machine it is built on, so a processor with the tile unit compiles them in; but GCC 12's
# `_tile_loadconfig` tells the optimiser it reads only the first 8 of the configuration's 64 bytes,
# which then drops the stores that fill in the rest. Every tile product began with a malformed
# configuration, the processor refused it, and the process died at the first text-model answer.
# Without them the same products run on the AVX-512 kernels, as on any other x86 processor.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-mno-amx-tile PELLUMAR_COMPILER_HAS_NO_AMX)
if(TARGET ggml-cpu AND PELLUMAR_COMPILER_HAS_NO_AMX)
  target_compile_options(ggml-cpu PRIVATE -mno-amx-tile -mno-amx-int8 -mno-amx-bf16)
endif()
