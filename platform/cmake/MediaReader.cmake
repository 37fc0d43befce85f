# MediaReader: the audio of any audio or video file. The WAV files our recorders write are read by
# the library itself (linux/posix/); every other file through FFmpeg, built here as a shared module
# of its own, PellumarMediaCodecs, that the library loads with dlopen the first time such a file
# comes. Only the module links FFmpeg, so that no process maps its libraries (and the hundred more
# they pull in) for a dictation.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)

# Where the module lies relative to the folder of the executable that loads it: <prefix>/bin and
# <prefix>/lib/pellumar when installed, <build>/bin and <build>/lib/pellumar in the build tree.
set(PELLUMAR_MEDIA_CODECS_DIR lib/pellumar)
file(GLOB PELLUMAR_MEDIA_CODECS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/linux/ffmpeg/*.cpp)
add_library(PellumarMediaCodecs MODULE ${PELLUMAR_MEDIA_CODECS_SOURCES})
# The library's headers only: linking the library itself would give the module copies of its state.
target_include_directories(PellumarMediaCodecs PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/linux ${CMAKE_CURRENT_SOURCE_DIR}/include
  $<TARGET_PROPERTY:PellumarCore,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(PellumarMediaCodecs PRIVATE PkgConfig::FFMPEG Qt6::Core)
# The entry point is the one symbol it exports (linux/ffmpeg/MediaCodecsEntry.cpp).
set_target_properties(PellumarMediaCodecs PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${PELLUMAR_MEDIA_CODECS_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(PellumarMediaCodecs PRIVATE -Wl,--no-undefined)
pellumar_warnings(PellumarMediaCodecs)
install(TARGETS PellumarMediaCodecs LIBRARY DESTINATION ${PELLUMAR_MEDIA_CODECS_DIR})

# Every program that links the library has the module built beside it.
add_dependencies(PellumarPlatform PellumarMediaCodecs)
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/linux/posix/MediaCodecsLoader.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "PELLUMAR_MEDIA_CODECS_FROM_EXECUTABLE=\"../${PELLUMAR_MEDIA_CODECS_DIR}/$<TARGET_FILE_NAME:PellumarMediaCodecs>\"")
