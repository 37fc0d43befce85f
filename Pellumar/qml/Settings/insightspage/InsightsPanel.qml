import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A titled card: the icon chip, the title and an optional subtitle, with an accessory at the end
// of the title row (below the titles when the two do not fit side by side), then the content.
InsightsCard {
    id: panel

    property string title: ""
    property string systemImage: "circle"
    property color hue: VornTokens.insights.blueBright
    property string subtitle: ""
    property alias trailing: trailingSlot.data
    default property alias body: bodySlot.data

    readonly property bool stacked: titles.implicitWidth + 8 + trailingSlot.implicitWidth > width - 2 * padding

    padding: 16

    GridLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 14
        columns: panel.stacked ? 1 : 3
        rowSpacing: 8
        columnSpacing: 12

        RowLayout {
            id: titles
            spacing: 10
            InsightsIconChip { systemImage: panel.systemImage; size: 28; hue: panel.hue }
            ColumnLayout {
                spacing: 1
                Text {
                    objectName: "panelTitle"
                    text: panel.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: VornTokens.semantic.textPrimary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "panelSubtitle"
                    visible: panel.subtitle !== ""
                    text: panel.subtitle
                    font: VornTokens.typography.caption
                    color: VornTokens.semantic.textSecondary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }
        Item { visible: !panel.stacked; Layout.fillWidth: true; Layout.minimumWidth: 8 }
        Item {
            id: trailingSlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
    ColumnLayout {
        id: bodySlot
        Layout.fillWidth: true
        spacing: 0
    }
}
