import QtQuick
import Pellumar.Design

// The bars of a usage card: one per day, oldest on the left, scaled to the tallest; a day
// without a figure (before the calendar begins) has no bar, a day of 0 a flat stub.
Item {
    id: chart

    // One number per day; undefined for a day without a figure.
    property var series: []
    property color hue: VornTokens.semantic.accent

    readonly property real peak: {
        var top = 0;
        for (var i = 0; i < series.length; ++i) {
            if (series[i] !== undefined && series[i] !== null && series[i] > top) top = series[i];
        }
        return top;
    }
    readonly property real slot: series.length > 0 ? width / series.length : 0

    implicitHeight: 42
    Accessible.ignored: true

    Repeater {
        model: chart.series.length
        Rectangle {
            required property int index
            readonly property var value: chart.series[index]
            readonly property bool known: value !== undefined && value !== null
            readonly property real share: known && chart.peak > 0 ? value / chart.peak : 0
            visible: known
            width: Math.max(1, chart.slot * 0.62)
            x: index * chart.slot + (chart.slot - width) / 2
            height: Math.max(2, share * chart.height)
            y: chart.height - height
            radius: Math.min(width / 2, 2)
            color: chart.hue
            opacity: share > 0 ? 0.35 + 0.65 * share : 0.22
        }
    }
}
