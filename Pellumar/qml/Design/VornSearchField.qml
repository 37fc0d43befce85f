import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// A one-line search box: magnifying glass, the field, and a clear button while there is text.
// `compact` makes it a 32-high glass capsule instead of the 44-high bordered box.
Item {
    id: search

    property string placeholder: ""
    property alias text: field.text
    property bool compact: false
    signal submitted()

    Layout.fillWidth: true
    implicitWidth: 240
    implicitHeight: compact ? 32 : 44

    VornFieldChrome { anchors.fill: parent; visible: !search.compact }
    VornGlassSurface { anchors.fill: parent; visible: search.compact; cornerRadius: 999; interactive: true }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 7

        VornSymbol { symbol: "magnifyingglass"; size: 12; color: VornTokens.semantic.textTertiary }
        T.TextField {
            id: field
            Layout.fillHeight: true
            objectName: "searchText"
            Layout.fillWidth: true
            font: VornTokens.typography.body
            color: VornTokens.semantic.textPrimary
            selectionColor: VornTokens.semantic.accentMuted
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: search.placeholder
            placeholderTextColor: VornTokens.semantic.textTertiary
            background: null
            Accessible.name: search.placeholder
            onAccepted: search.submitted()
            T.Label {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: field.text.length === 0 && !field.preeditText
                text: field.placeholderText
                font: field.font
                color: field.placeholderTextColor
                elide: Text.ElideRight
            }
        }
        VornPressButton {
            objectName: "clearSearch"
            visible: search.text.length > 0
            Layout.preferredWidth: search.compact ? 32 : 44
            Layout.preferredHeight: search.compact ? 32 : 44
            cornerRadius: 8
            text: "Clear search"
            contentItem: Item {
                VornSymbol { anchors.centerIn: parent; symbol: "xmark.circle.fill"; size: 11; color: VornTokens.semantic.textTertiary }
            }
            onClicked: search.text = ""
        }
    }
    VornFocusRing { shown: field.activeFocus; cornerRadius: 8 }
}
