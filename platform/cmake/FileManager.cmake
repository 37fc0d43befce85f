# The file manager is asked over the session bus (org.freedesktop.FileManager1).
target_link_libraries(PellumarPlatform PRIVATE Qt6::DBus)
