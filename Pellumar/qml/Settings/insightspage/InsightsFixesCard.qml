import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// "Fixes per 100 words" of the range: the rate with its change (a rise is bad), its trend in the
// page's chart style, and what the rate counts.
InsightsPanel {
    id: card

    property QtObject page: null
    readonly property var fixes: page ? page.fixes : ({ figure: "", pill: null, pillTooltip: "", trend: [], footnote: "", footnoteTooltip: "" })
    readonly property bool hasPill: fixes.pill !== undefined && fixes.pill !== null

    objectName: "fixesCard"
    title: qsTr("Fixes per 100 words")
    systemImage: "wand.and.stars"
    hue: VornTokens.insights.green
    subtitle: qsTr("Lower is better")

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            objectName: "fixesFigure"
            Layout.alignment: Qt.AlignBaseline
            text: card.fixes.figure
            font.pixelSize: 32
            font.weight: Font.DemiBold
            color: VornTokens.semantic.textPrimary
        }
        InsightsDeltaPill {
            objectName: "fixesPill"
            visible: card.hasPill
            Layout.alignment: Qt.AlignVCenter
            look: card.hasPill ? card.fixes.pill : ({ hue: "down", symbol: "arrow.up.right", text: "" })
            HoverHandler { id: pillHover }
            VornToolTip.text: card.fixes.pillTooltip
            VornToolTip.visible: pillHover.hovered && card.fixes.pillTooltip !== ""
            VornToolTip.delay: 300
        }
        Item { Layout.fillWidth: true }
    }
    InsightsSparkline {
        Layout.fillWidth: true
        Layout.preferredHeight: 44
        Layout.topMargin: 10
        series: card.fixes.trend
        hue: VornTokens.insights.green
        drawing: card.page
        style: card.page ? card.page.chartStyle : "line"
        joinsGaps: true
    }
    Text {
        objectName: "fixesFootnote"
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: card.fixes.footnote
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textSecondary
        wrapMode: Text.Wrap
        HoverHandler { id: noteHover }
        VornToolTip.text: card.fixes.footnoteTooltip
        VornToolTip.visible: noteHover.hovered && card.fixes.footnoteTooltip !== ""
        VornToolTip.delay: 500
    }
}
