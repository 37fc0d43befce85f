# The one binding of the Parakeet library of the pinned whisper.cpp tree (linux/parakeet/ and
# linux/parakeetlib/, with headers in include/pellumar/platform/parakeet/): the Parakeet engines of
# the runtime and the Parakeet runtime module both decode through it. Its target comes with the
# tree that cmake/Whisper.cmake adds, on the same ggml as whisper, so ggml is built once for both.
if(NOT TARGET parakeet)
  message(FATAL_ERROR "the pinned whisper.cpp tree has no parakeet target")
endif()
# Third-party code: its warnings off, and its own Release level in our RelWithDebInfo (the
# reasons are those of whisper in cmake/Whisper.cmake). It is one source file, so it adds about a
# minute to a build on two processors.
target_compile_options(parakeet PRIVATE -w $<$<CONFIG:RelWithDebInfo>:-O3>)
target_compile_definitions(parakeet PRIVATE $<$<NOT:$<CONFIG:Debug>>:NDEBUG>)
target_link_libraries(PellumarPlatform PRIVATE parakeet)

# Streams and calls at other rates than 16 kHz resample with libswresample. Only its headers are
# used at build time: the library is opened when such a call first comes, so that no process maps
# FFmpeg's libraries for a dictation (as with MediaReader.cmake).
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_SWRESAMPLE REQUIRED libswresample libavutil)
target_include_directories(PellumarPlatform SYSTEM PRIVATE ${PELLUMAR_SWRESAMPLE_INCLUDE_DIRS})
target_link_libraries(PellumarPlatform PRIVATE ${CMAKE_DL_LIBS})
