# Global shortcuts, the event taps and synthetic input talk to the X server through Xlib, the
# input extension (raw events) and XTest; the overlay's click-through and its cut to what it draws
# use the shape extension, and XFixes tells when a compositing manager starts or stops.
find_package(X11 REQUIRED COMPONENTS Xi Xtst Xext Xfixes)
target_link_libraries(PellumarPlatform PRIVATE X11::X11 X11::Xi X11::Xtst X11::Xext X11::Xfixes)
# The clipboard text is read on a connection of its own through xcb, whose replies and events
# can be waited for on the socket with a deadline.
target_link_libraries(PellumarPlatform PRIVATE X11::xcb)
