# The focused-field reader talks to the accessibility bus through libatspi (AT-SPI 2, linked by
# Accessibility.cmake), and asks the session bus whether that bus is there before libatspi
# connects to it.
target_link_libraries(PellumarPlatform PRIVATE Qt6::DBus)
