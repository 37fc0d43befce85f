import QtQuick
import QtQuick.Shapes
import Pellumar.Design

// The usage chart: the value axis at the left, the buckets as bars on their tracks or as a smooth
// line over a fading area, dates under the plot, and, under the pointer, the bucket picked out
// with its tooltip. Every position comes from the page model (`page.chartGeometry`); the chart
// grows into place when it first shows (at once under reduce motion).
Item {
    id: chart

    required property QtObject page
    property int hovered: -1
    property real growth: VornTokens.reduceMotion ? 1 : 0
    readonly property bool grown: growth >= 1
    readonly property var usage: page.usage
    readonly property var geometry: {
        chart.usage;
        return page.chartGeometry(width, height);
    }
    readonly property bool isLine: page.chartStyle === "line"
    // The bright blue deepened where it would not stand out 3:1 from the card (the light one).
    readonly property color ink: VornTokens.readableMark(VornTokens.insights.blueBright, VornTokens.insights.card)

    objectName: "usageChart"
    Accessible.role: Accessible.Chart
    Accessible.name: usage.accessibleLabel
    Accessible.description: usage.spokenSummary

    Component.onCompleted: grow.start()
    NumberAnimation on growth {
        id: grow
        running: false
        to: 1
        duration: VornTokens.reduceMotion ? 0 : 600
        easing.type: Easing.OutCubic
    }

    // The value axis: labels for both styles, grid lines for the line only.
    Repeater {
        model: chart.geometry.grid
        Item {
            required property var modelData
            Rectangle {
                visible: chart.isLine
                x: chart.geometry.plotLeft
                y: modelData.y - 0.5
                width: chart.width - chart.geometry.plotLeft
                height: 1
                color: modelData.baseline ? VornTokens.insights.baseline : VornTokens.insights.grid
            }
            Text {
                x: 0
                width: 34
                y: modelData.y - height / 2
                horizontalAlignment: Text.AlignRight
                text: modelData.label
                font.pixelSize: 11
                color: VornTokens.semantic.textTertiary
            }
        }
    }

    // Bars.
    Repeater {
        model: chart.isLine ? [] : chart.geometry.bars
        InsightsTrackBar {
            required property var modelData
            required property int index
            x: modelData.x - modelData.width / 2
            y: 0
            width: modelData.width
            height: chart.geometry.plotHeight
            level: modelData.level === undefined || modelData.level === null ? undefined : modelData.level * chart.growth
            hue: chart.ink
            opacity: chart.hovered < 0 || chart.hovered === index ? 1 : 0.42
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }

    // The line, drawn from left to right as it grows, over its area.
    InsightsShape {
        visible: chart.isLine
        width: chart.width
        height: chart.geometry.plotHeight
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: chart.geometry.plotHeight
                GradientStop { position: 0; color: Qt.rgba(chart.ink.r, chart.ink.g, chart.ink.b, 0.32 * chart.growth) }
                GradientStop { position: 1; color: Qt.rgba(chart.ink.r, chart.ink.g, chart.ink.b, 0.06 * chart.growth) }
            }
            PathSvg { path: chart.geometry.area }
        }
    }
    Item {
        visible: chart.isLine
        clip: !chart.grown
        width: chart.geometry.plotLeft + (chart.width - chart.geometry.plotLeft) * chart.growth + 2
        height: chart.geometry.plotHeight + 2
        InsightsShape {
            width: chart.width
            height: chart.geometry.plotHeight
            ShapePath {
                strokeWidth: 2.5
                strokeColor: chart.ink
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                miterLimit: 10
                PathSvg { path: chart.geometry.line }
            }
        }
    }
    Rectangle {
        objectName: "usageDot"
        readonly property var point: chart.isLine && chart.hovered >= 0 ? chart.geometry.points[chart.hovered] : null
        visible: point !== null && point !== undefined
        x: visible ? point.x - 4.5 : 0
        y: visible ? point.y - 4.5 : 0
        width: 9
        height: 9
        radius: 4.5
        color: chart.ink
        border.width: 2
        border.color: VornTokens.insights.canvas
    }

    // Dates.
    Repeater {
        model: chart.geometry.dates
        Text {
            required property var modelData
            width: 70
            x: modelData.x - 35
            y: chart.geometry.plotHeight + 14 - height / 2
            horizontalAlignment: modelData.alignment < 0 ? Text.AlignLeft : modelData.alignment > 0 ? Text.AlignRight : Text.AlignHCenter
            text: modelData.text
            font.pixelSize: 11
            color: VornTokens.semantic.textTertiary
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        onPositionChanged: (mouse) => chart.hovered = chart.page.chartHover(mouse.x, mouse.y, chart.width, chart.height)
        onExited: chart.hovered = -1
    }

    // The tooltip, always in the dark scheme.
    Rectangle {
        id: tooltip
        objectName: "usageTooltip"
        readonly property var center: chart.hovered >= 0 ? chart.page.tooltipCenter(chart.hovered, chart.width, chart.height, chart.grown) : null
        visible: center !== null
        x: visible ? Math.round(center.x - width / 2) : 0
        y: visible ? Math.round(center.y - height / 2) : 0
        width: tipText.implicitWidth + 18
        height: tipText.implicitHeight + 12
        radius: 7
        color: Qt.rgba(0.05, 0.06, 0.09, 0.96)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
        Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 4; anchors.bottomMargin: -4; radius: 8; color: Qt.rgba(0, 0, 0, 0.25) }
        Text {
            id: tipText
            anchors.centerIn: parent
            text: chart.hovered >= 0 && chart.hovered < chart.usage.tooltips.length ? chart.usage.tooltips[chart.hovered] : ""
            textFormat: Text.StyledText
            font.pixelSize: 12
            color: "white"
        }
    }
}
