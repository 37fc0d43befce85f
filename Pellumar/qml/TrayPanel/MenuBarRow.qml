import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A settings-style row of the tray panel: a 32-pixel page icon, a title, an optional one-line
// subtitle and the accessory on the trailing side. At least 54 tall; it grows with a taller
// accessory. The accessory keeps its full width; the texts are cut to one line.
Item {
    id: row

    property string icon: ""
    property string fallbackSymbol: "circle"
    property string title: ""
    property string subtitle: ""
    property bool hasSubtitle: subtitle.length > 0
    default property alias accessory: accessoryHolder.data

    Layout.fillWidth: true
    implicitHeight: Math.max(54, content.implicitHeight)
    implicitWidth: content.implicitWidth + 20

    MenuBarCardBackground { anchors.fill: parent }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 8

        VornSidebarIcon {
            icon: row.icon
            fallbackSymbol: row.fallbackSymbol
            size: 32
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignVCenter
            Text {
                text: row.title
                color: VornTokens.semantic.textPrimary
                font.pixelSize: 13
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Text {
                visible: row.hasSubtitle
                text: row.subtitle
                color: VornTokens.semantic.textTertiary
                font.pixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }
        Item {
            id: accessoryHolder
            Layout.minimumWidth: 4 + childrenRect.width
            implicitWidth: childrenRect.width + 4
            implicitHeight: childrenRect.height
            Layout.preferredWidth: implicitWidth
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
        }
    }
}
