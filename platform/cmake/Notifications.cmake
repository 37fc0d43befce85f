# The desktop's notifications go through org.freedesktop.Notifications on the session bus.
target_link_libraries(PellumarPlatform PRIVATE Qt6::DBus)
