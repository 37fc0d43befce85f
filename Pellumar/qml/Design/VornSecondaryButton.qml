import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// A secondary action on a muted keycap (the banner's action), optionally led by a symbol.
T.Button {
    id: control

    property real faceHeight: 24
    property string systemImage: ""

    implicitWidth: contentItem.implicitWidth + 24
    implicitHeight: faceHeight
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Item {
        implicitWidth: label.implicitWidth + (symbol.visible ? symbol.width + 6 : 0)
        implicitHeight: label.implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 6
            VornSymbol {
                id: symbol
                visible: control.systemImage !== ""
                symbol: control.systemImage
                size: 12
                color: VornTokens.semantic.textPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: label
                text: control.text
                font: VornTokens.typography.button
                color: VornTokens.semantic.textPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: VornKeycap {
        kind: "muted"
        isPressed: control.down
        isEnabled: control.enabled
        cornerRadius: 7
        VornFocusRing { shown: control.visualFocus && control.enabled; cornerRadius: 7 }
    }
}
