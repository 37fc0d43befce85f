# MediaReader: audio of any audio or video file through FFmpeg.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::FFMPEG)
