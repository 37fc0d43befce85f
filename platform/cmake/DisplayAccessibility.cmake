# The display accessibility settings come from GSettings (GIO); the service's change signals
# need moc.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_GIO REQUIRED IMPORTED_TARGET gio-2.0)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::PELLUMAR_GIO)
set_property(TARGET PellumarPlatform PROPERTY AUTOMOC ON)
