# The desktop portals (remote desktop keys, global shortcuts) are reached over the session bus;
# their public headers take the bus connection, so Qt D-Bus is part of the interface.
target_link_libraries(PellumarPlatform PUBLIC Qt6::DBus)
