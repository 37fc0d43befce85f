import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// A secondary action on a muted keycap (the banner's action).
T.Button {
    id: control

    property real faceHeight: 24

    implicitWidth: contentItem.implicitWidth + 24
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
        color: VornTokens.semantic.textPrimary
    }
    background: VornKeycap {
        kind: "muted"
        isPressed: control.down
        isEnabled: control.enabled
        cornerRadius: 7
        VornFocusRing { shown: control.visualFocus && control.enabled; cornerRadius: 7 }
    }
}
