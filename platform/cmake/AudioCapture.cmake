# Audio capture: the PulseAudio backend.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_CAPTURE_PULSE REQUIRED IMPORTED_TARGET libpulse)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::PELLUMAR_CAPTURE_PULSE Threads::Threads)
