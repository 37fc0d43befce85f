import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A usage card: the icon chip and title, the big figure with an optional dimmed unit, a caption
// of up to two lines and the day bars, which line up at the bottom of cards in one row. For
// assistive technology the card is one element named by its title, whose value is spoken.
Item {
    id: card

    property string title: ""
    property string systemImage: "circle"
    property color hue: VornTokens.semantic.accent
    property string figure: ""
    property string unit: ""
    property string spokenValue: ""
    property string caption: ""
    property var series: []

    implicitWidth: 150
    implicitHeight: column.implicitHeight + 32
    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Accessible.description: spokenValue

    FlatGroup { anchors.fill: parent }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            VornIconChip { systemImage: card.systemImage; size: 28; tint: card.hue }
            Text {
                Layout.fillWidth: true
                text: card.title
                font.pixelSize: 14
                font.weight: Font.Medium
                color: VornTokens.semantic.textPrimary
                opacity: 0.92
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                Accessible.ignored: true
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            spacing: 5
            Text {
                objectName: "figure"
                Layout.maximumWidth: parent.width - (unitText.visible ? unitText.implicitWidth + 5 : 0)
                Layout.alignment: Qt.AlignBaseline
                text: card.figure
                font.pixelSize: 32
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
                // A figure is a few digits; one that fitted itself to its width settled small on a real
                // display, before the row had its width.
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Text {
                id: unitText
                visible: card.unit.length > 0
                Layout.alignment: Qt.AlignBaseline
                text: card.unit
                font.pixelSize: 16
                font.weight: Font.Medium
                color: VornTokens.semantic.textSecondary
                Accessible.ignored: true
            }
            Item { Layout.fillWidth: true }
        }
        Text {
            objectName: "caption"
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: card.caption
            font.pixelSize: 13
            color: VornTokens.semantic.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 12 }
        InsightsSparkline {
            Layout.fillWidth: true
            Layout.preferredHeight: 42
            series: card.series
            hue: card.hue
        }
    }
}
