# Global shortcuts, the event taps and synthetic input talk to the X server through Xlib, the
# input extension (raw events) and XTest; the overlay's click-through uses the shape extension.
find_package(X11 REQUIRED COMPONENTS Xi Xtst Xext)
target_link_libraries(PellumarPlatform PRIVATE X11::X11 X11::Xi X11::Xtst X11::Xext)
