# Audio capture: the recorder and its helpers (not tied to one backend) and the PulseAudio backend.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_CAPTURE_PULSE REQUIRED IMPORTED_TARGET libpulse)
target_sources(PellumarPlatform PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/audio/AudioRecorder.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/audio/SerialDispatchQueue.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/audio/WavFile.cpp
)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::PELLUMAR_CAPTURE_PULSE Threads::Threads)
