import QtQuick
import Pellumar.Design

// The face behind every button: a rounded fill and a fine inner edge, coloured by kind
// ("solid", "muted" or "danger"), press, and the desktop's contrast setting.
Item {
    id: keycap

    property string kind: "muted"
    property bool isPressed: false
    property real cornerRadius: 8
    property bool isEnabled: true

    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: keycap.cornerRadius
        // A disabled keycap never shows its pressed face.
        color: keycap.isPressed && keycap.isEnabled ? VornTokens.keycaps[keycap.kind].pressedFace
                                                    : VornTokens.keycaps[keycap.kind].face
        Behavior on color {
            ColorAnimation { duration: VornTokens.controlDuration; easing: VornTokens.controlEasing }
        }
    }

    // Qt draws a rectangle's border inside its outline.
    Rectangle {
        anchors.fill: parent
        radius: keycap.cornerRadius
        color: "transparent"
        border.width: VornTokens.keycapEdgeWidth
        border.color: VornTokens.keycaps[keycap.kind].edge
    }
}
