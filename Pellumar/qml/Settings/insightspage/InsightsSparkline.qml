import QtQuick
import QtQuick.Shapes
import Pellumar.Design

// The trend chart of a usage card, oldest on the left, scaled to the tallest value. Without a
// `drawing` (the General page's cards) it draws one plain bar per day: a day without a figure
// has no bar, a day of 0 a flat stub. With one (the Insights page's model), the drawing's
// geometry in `style`: bars on their tracks, where an unknown value shows the bare track, or a
// smoothed line over a fading area that breaks at unknown values unless `joinsGaps`.
Item {
    id: chart

    // One number per day; undefined for a day without a figure.
    property var series: []
    property color hue: VornTokens.semantic.accent
    property QtObject drawing: null
    property string style: "bars"
    property bool joinsGaps: false
    // The hue as the chart draws it: a bright hue (the green is 1.9:1 on a light card) is deepened
    // until it stands out 3:1 from the card and the bars' track.
    readonly property color ink: VornTokens.readableMark(hue, Qt.tint(VornTokens.insights.card, VornTokens.insights.barTrack))

    readonly property var geometry: drawing && width > 0 && height > 0
                                    ? drawing.sparkline(series, width, height, joinsGaps) : null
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
        model: chart.drawing ? 0 : chart.series.length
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
            color: chart.ink
            opacity: share > 0 ? 0.35 + 0.65 * share : 0.22
        }
    }

    Repeater {
        model: chart.geometry && chart.style === "bars" ? chart.geometry.bars : []
        InsightsTrackBar {
            required property var modelData
            x: modelData.x - modelData.width / 2
            width: modelData.width
            height: chart.height
            level: modelData.level
            hue: chart.ink
        }
    }

    InsightsShape {
        anchors.fill: parent
        visible: chart.geometry !== null && chart.style === "line"
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: chart.height
                GradientStop { position: 0; color: Qt.rgba(chart.ink.r, chart.ink.g, chart.ink.b, 0.26) }
                GradientStop { position: 1; color: Qt.rgba(chart.ink.r, chart.ink.g, chart.ink.b, 0) }
            }
            PathSvg { path: chart.geometry ? chart.geometry.area : "" }
        }
        ShapePath {
            strokeWidth: 2
            strokeColor: chart.ink
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            miterLimit: 10
            PathSvg { path: chart.geometry ? chart.geometry.line : "" }
        }
    }
}
