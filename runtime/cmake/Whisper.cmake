# The Whisper engine decodes through whisper.cpp's C interface (the target comes from cmake/Whisper.cmake).
target_link_libraries(PellumarRuntime PRIVATE whisper)
