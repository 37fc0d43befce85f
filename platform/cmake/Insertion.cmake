# Text insertion: the keyboard layout through xkbcommon over the X11 keyboard, synthetic keys
# through XTest, and the clipboard through Qt's GUI module.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_XKB REQUIRED IMPORTED_TARGET xkbcommon xkbcommon-x11 xcb)
find_package(Qt6 REQUIRED COMPONENTS Gui)
target_link_libraries(PellumarPlatform PRIVATE PkgConfig::PELLUMAR_XKB Qt6::Gui)
