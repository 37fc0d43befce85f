import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// The primary action of a card or panel, on the solid keycap; at least `minWidth` wide.
T.Button {
    id: control

    property real faceHeight: 24
    property real minWidth: 0

    implicitWidth: Math.max(minWidth, contentItem.implicitWidth + 24)
    implicitHeight: faceHeight
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Text {
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: VornTokens.typography.button
        color: VornTokens.semantic.textOnAccent
    }
    background: VornKeycap {
        kind: "solid"
        isPressed: control.down
        isEnabled: control.enabled
        cornerRadius: 7
        VornFocusRing { shown: control.visualFocus && control.enabled; cornerRadius: 7 }
    }
}
