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
