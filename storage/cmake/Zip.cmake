# The audio export writes its archive with libzip.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(PellumarStorage PRIVATE PkgConfig::LIBZIP)
