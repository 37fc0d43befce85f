# Run by CTest before it lists any test program's cases. Listing starts each program, and a Qt GUI
# program ends at once where it finds no display: from a shell without a desktop the whole run would
# stop there. Where no display or platform is named, Qt is given its offscreen one, and each case's
# own check of the desktop it needs then skips or fails it.
if("$ENV{DISPLAY}" STREQUAL "" AND "$ENV{WAYLAND_DISPLAY}" STREQUAL "" AND "$ENV{QT_QPA_PLATFORM}" STREQUAL "")
  set(ENV{QT_QPA_PLATFORM} offscreen)
endif()
