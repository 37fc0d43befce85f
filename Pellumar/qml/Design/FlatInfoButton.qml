import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Pellumar.Design

// A small "i" that opens help below itself: `content` wrapped in a 290-wide popover. Its label is
// never drawn; assistive technologies read it.
T.AbstractButton {
    id: control

    property string label: ""
    property string content: ""
    readonly property alias shown: popover.visible

    implicitWidth: 18
    implicitHeight: 18
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label

    contentItem: Item {
        VornSymbol {
            anchors.centerIn: parent
            symbol: "info.circle"
            size: 13
            color: VornTokens.semantic.textTertiary
        }
    }

    onClicked: popover.visible ? popover.close() : popover.open()

    Popup {
        id: popover
        // Escape closes a popup only while it holds the keyboard focus.
        focus: true
        y: control.height + 4
        x: (control.width - width) / 2
        width: 290
        padding: 14
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        background: Rectangle {
            radius: 10
            color: VornTokens.semantic.surfaceRaised
            border.width: 1
            border.color: VornTokens.semantic.borderStrong
        }
        contentItem: Text {
            text: control.content
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
