# The focused-field reader talks to the accessibility bus through libatspi (AT-SPI 2), and asks
# the session bus whether that bus is there before libatspi connects to it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_FOCUSED_FIELD_ATSPI REQUIRED IMPORTED_TARGET atspi-2)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::PELLUMAR_FOCUSED_FIELD_ATSPI Qt6::DBus)
