# The sound player's backend: the PulseAudio sample cache (libpulse).
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_SOUND_PULSE REQUIRED IMPORTED_TARGET libpulse)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::PELLUMAR_SOUND_PULSE)
