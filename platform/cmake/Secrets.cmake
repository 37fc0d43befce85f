# The secret store's backend: the freedesktop Secret Service through libsecret.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_SECRETS REQUIRED IMPORTED_TARGET libsecret-1)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::PELLUMAR_SECRETS)
