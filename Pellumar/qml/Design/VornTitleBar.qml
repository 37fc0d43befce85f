import QtQuick
import Pellumar.Design

// The strip under a window's title bar, with a one-point hairline at its foot whatever height
// the caller gives it.
Rectangle {
    color: VornTokens.glass.titleBar
    Accessible.ignored: true

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: VornTokens.glass.hairline
    }
}
