import QtQuick

// The item the overlay window hosts; it fills the window and draws what the current phase shows.
Item {
    id: root

    // The overlay's state (OverlayPanelModel): overlayVisible, onScreen, phase, capsuleWidth,
    // floatingPosition, kind and reduceMotion.
    required property QtObject overlay
}
