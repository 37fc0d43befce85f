# The Wayland backends talk to the compositor through libwayland-client. The protocols beyond the
# core one are compiled from their XML definitions by wayland-scanner at build time: those Debian
# ships in wayland-protocols, and the wlroots ones (which Debian does not package) committed
# under linux/wayland/protocols/.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PELLUMAR_WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(PELLUMAR_WAYLAND_SCANNER wayland-scanner wayland_scanner)
if(NOT PELLUMAR_WAYLAND_SCANNER)
  message(FATAL_ERROR "wayland-scanner was not found (scripts/setup installs libwayland-dev)")
endif()
pkg_get_variable(PELLUMAR_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT PELLUMAR_WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-protocols was not found (scripts/setup installs it)")
endif()

set(PELLUMAR_WAYLAND_PROTOCOL_XMLS
  ${CMAKE_CURRENT_LIST_DIR}/../linux/wayland/protocols/virtual-keyboard-unstable-v1.xml
  ${CMAKE_CURRENT_LIST_DIR}/../linux/wayland/protocols/wlr-data-control-unstable-v1.xml
  ${CMAKE_CURRENT_LIST_DIR}/../linux/wayland/protocols/wlr-layer-shell-unstable-v1.xml
  # The layer shell's popups name xdg-shell's interface.
  ${PELLUMAR_WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml)
set(PELLUMAR_WAYLAND_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
file(MAKE_DIRECTORY ${PELLUMAR_WAYLAND_GENERATED})
set(PELLUMAR_WAYLAND_PROTOCOL_SOURCES)
set(PELLUMAR_WAYLAND_PROTOCOL_HEADERS)
foreach(xml IN LISTS PELLUMAR_WAYLAND_PROTOCOL_XMLS)
  get_filename_component(protocol ${xml} NAME_WE)
  set(header ${PELLUMAR_WAYLAND_GENERATED}/${protocol}-client-protocol.h)
  set(code ${PELLUMAR_WAYLAND_GENERATED}/${protocol}-protocol.c)
  add_custom_command(OUTPUT ${header}
    COMMAND ${PELLUMAR_WAYLAND_SCANNER} client-header ${xml} ${header}
    DEPENDS ${xml} VERBATIM)
  add_custom_command(OUTPUT ${code}
    COMMAND ${PELLUMAR_WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  list(APPEND PELLUMAR_WAYLAND_PROTOCOL_SOURCES ${code})
  list(APPEND PELLUMAR_WAYLAND_PROTOCOL_HEADERS ${header})
endforeach()

# Generated code, built as it comes (each file keeps a table of the same name to itself, so none
# is batched with another).
add_library(PellumarWaylandProtocols STATIC ${PELLUMAR_WAYLAND_PROTOCOL_SOURCES} ${PELLUMAR_WAYLAND_PROTOCOL_HEADERS})
set_target_properties(PellumarWaylandProtocols PROPERTIES UNITY_BUILD OFF POSITION_INDEPENDENT_CODE ON)
target_include_directories(PellumarWaylandProtocols PUBLIC ${PELLUMAR_WAYLAND_GENERATED})
target_link_libraries(PellumarWaylandProtocols PUBLIC PkgConfig::PELLUMAR_WAYLAND)
target_link_libraries(PellumarPlatform PRIVATE PellumarWaylandProtocols)
