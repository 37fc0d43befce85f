# The system spell checker: Hunspell (Debian libhunspell-dev; dictionaries hunspell-en-us, hunspell-en-gb).
find_package(PkgConfig REQUIRED)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::HUNSPELL)
