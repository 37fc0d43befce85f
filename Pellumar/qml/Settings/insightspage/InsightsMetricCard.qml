import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// A usage card: the icon chip and title, the big figure with an optional dimmed unit, a caption
// of up to two lines (or, where the figure has a change to show, the change pill with the
// comparison as its tooltip) and the trend chart, which lines up at the bottom of cards in one
// row. For assistive technology the card is one element named by its title, whose value is spoken.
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
    // The figure in pieces, { text, dimmed }, drawn in place of `figure` and `unit` when given.
    property var figureParts: []
    // The change pill's { hue, symbol, text } and its tooltip, or null for the caption alone.
    property var deltaLook: null
    property string deltaTooltip: ""
    // The trend chart's drawing (see InsightsSparkline); none for the plain day bars.
    property QtObject drawing: null
    property string chartStyle: "bars"
    property bool joinsGaps: false

    readonly property string styledFigure: {
        var out = "";
        for (var i = 0; i < figureParts.length; ++i) {
            var part = figureParts[i];
            var escaped = String(part.text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/ /g, "&nbsp;");
            out += part.dimmed ? "<font color=\"" + VornTokens.semantic.textSecondary + "\">" + escaped + "</font>" : escaped;
        }
        return out;
    }

    implicitWidth: 150
    implicitHeight: column.implicitHeight + 32
    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Accessible.description: spokenValue

    FlatCardBackground {}

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            InsightsIconChip { systemImage: card.systemImage; size: 28; hue: card.hue }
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
                // A figure in pieces carries its own unit: it takes the row. A plain figure is as wide
                // as its digits and narrower (cut) only when the row has no room: a width read back
                // from the row kept the width the row had while the window was first laid out, so
                // after a restart the day's count showed cut to nothing. Whole pixels up: the layout
                // rounds widths down, which cut the last digit.
                Layout.preferredWidth: card.figureParts.length > 0 ? -1 : Math.ceil(implicitWidth)
                Layout.maximumWidth: card.figureParts.length > 0 ? Number.POSITIVE_INFINITY : Math.ceil(implicitWidth)
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBaseline
                text: card.figureParts.length > 0 ? card.styledFigure : card.figure
                textFormat: card.figureParts.length > 0 ? Text.StyledText : Text.PlainText
                font.pixelSize: 32
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
                // A figure is a few digits; one that fitted itself to its width settled small on a real
                // display, before the row had its width. A figure in pieces fills its row, whose width the
                // layout gives it, and shrinks to 60 % before it is cut.
                elide: Text.ElideRight
                fontSizeMode: card.figureParts.length > 0 ? Text.HorizontalFit : Text.FixedSize
                minimumPixelSize: 19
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
            Item { Layout.fillWidth: true; visible: card.figureParts.length === 0 }
        }
        InsightsDeltaPill {
            objectName: "deltaPill"
            visible: card.deltaLook !== null
            Layout.topMargin: 6
            look: card.deltaLook !== null ? card.deltaLook : ({ hue: "up", symbol: "arrow.up.right", text: "" })
            HoverHandler { id: pillHover }
            VornToolTip.text: card.deltaTooltip
            VornToolTip.visible: pillHover.hovered && card.deltaTooltip !== ""
            VornToolTip.delay: 300
        }
        Text {
            objectName: "caption"
            visible: card.deltaLook === null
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
            drawing: card.drawing
            style: card.chartStyle
            joinsGaps: card.joinsGaps
        }
    }
}
