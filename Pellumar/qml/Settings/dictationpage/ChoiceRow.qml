import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A row of a one-of-many list (a dot style, a sound set): the check circle, the name over its
// one-line character, and a trailing item; the whole row is the button.
VornPressButton {
    id: row

    property string name: ""
    property string character: ""
    property string hint: ""
    property bool chosen: false
    property color hue: VornTokens.insights.blueBright
    default property alias trailing: trailingSlot.data

    Layout.fillWidth: true
    cornerRadius: 0
    implicitHeight: Math.max(52, content.implicitHeight + 20)
    Accessible.name: name + ", " + character
    Accessible.description: hint
    Accessible.checkable: true
    Accessible.checked: chosen

    contentItem: Item {
        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 12
            VornSymbol {
                symbol: row.chosen ? "checkmark.circle.fill" : "circle"
                size: 16
                color: row.chosen ? row.hue : VornTokens.semantic.textSecondary
                Behavior on color { ColorAnimation { duration: VornTokens.reduceMotion ? 0 : 280 } }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                Text {
                    Layout.fillWidth: true
                    text: row.name
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: VornTokens.semantic.textPrimary
                    elide: Text.ElideRight
                }
                Text {
                    Layout.fillWidth: true
                    text: row.character
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                    elide: Text.ElideRight
                }
            }
            Item {
                id: trailingSlot
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }
    }
}
