import QtQuick
import Pellumar.Design

// The keyboard-focus ring: 2 wide in the 2 just outside the control it is laid over. Hiding it
// fades its colour out, so showing and hiding animate like any other control change.
Rectangle {
    property bool shown: false
    property real cornerRadius: 8

    anchors.fill: parent
    anchors.margins: -2
    radius: cornerRadius
    color: "transparent"
    border.width: 2
    border.color: shown ? VornTokens.component.focusRing : "transparent"
    Accessible.ignored: true

    Behavior on border.color {
        ColorAnimation { duration: VornTokens.controlDuration; easing: VornTokens.controlEasing }
    }
}
