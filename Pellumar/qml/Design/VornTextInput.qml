import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// A one-line field with an optional leading symbol (not read out), at the height the caller gives.
Item {
    id: input

    property string placeholder: ""
    property alias text: field.text
    property string icon: ""
    property real minWidth: 120
    property real fieldHeight: 32
    // What assistive technologies read for the field; its placeholder unless given.
    property string accessibleName: placeholder
    // Return was pressed in the field.
    signal accepted()

    implicitWidth: minWidth
    implicitHeight: fieldHeight
    height: fieldHeight
    Layout.minimumWidth: minWidth

    VornFieldChrome { anchors.fill: parent }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        VornSymbol { visible: input.icon.length > 0; symbol: input.icon || "circle"; size: 12; color: VornTokens.semantic.textTertiary }
        T.TextField {
            id: field
            Layout.fillHeight: true
            Layout.fillWidth: true
            font: VornTokens.typography.body
            color: VornTokens.semantic.textPrimary
            selectionColor: VornTokens.semantic.accentMuted
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: input.placeholder
            background: null
            Accessible.name: input.accessibleName
            onAccepted: input.accepted()
            T.Label {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: field.text.length === 0
                text: field.placeholderText
                font: field.font
                color: VornTokens.semantic.textTertiary
                elide: Text.ElideRight
            }
        }
    }
    VornFocusRing { shown: field.activeFocus; cornerRadius: 8 }
}
