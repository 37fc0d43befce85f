# The accessibility side of text insertion and the focused-field reader talk to the session's
# AT-SPI2 bus through libatspi.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_ATSPI REQUIRED IMPORTED_TARGET atspi-2)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::PELLUMAR_ATSPI)
