import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// The quiet filled button of the flat rows: its fill deepens only while pressed. Disabled, it
// shows at 45 % and takes no focus ring, as the other text buttons do.
T.Button {
    id: control

    implicitWidth: contentItem.implicitWidth + 24
    implicitHeight: Math.max(28, contentItem.implicitHeight)
    leftPadding: 12
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Text {
        text: control.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: VornTokens.semantic.textPrimary
    }
    background: Rectangle {
        radius: 8
        color: control.down ? VornTokens.flat.buttonFillPressed : VornTokens.flat.buttonFill
        VornFocusRing { shown: control.visualFocus && control.enabled; cornerRadius: 8 }
    }
}
