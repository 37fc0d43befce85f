import QtQuick
import Pellumar.Design

// The fortnight's words as a small chart without axes: one bar per day over its track (a day
// without words still shows a dot), or a smoothed line over a soft fill. `days` are the view
// model's entries, each with its `level` against the busiest day.
Item {
    id: chart

    property var days: []
    property bool lineStyle: false
    property color hue: VornTokens.insights.blueBright
    readonly property real slot: width / Math.max(1, days.length)
    readonly property real barWidth: Math.max(2, Math.min(12, slot * 0.6))

    Accessible.ignored: true

    Repeater {
        model: chart.lineStyle ? [] : chart.days
        Item {
            required property var modelData
            required property int index
            x: (index + 0.5) * chart.slot - width / 2
            width: chart.barWidth
            height: chart.height
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: VornTokens.insights.barTrack
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: Math.max(width, Math.min(Math.max(modelData.level, 0), 1) * parent.height)
                radius: width / 2
                color: chart.hue
            }
        }
    }

    Canvas {
        id: line
        anchors.fill: parent
        visible: chart.lineStyle
        onPaint: {
            const context = getContext("2d")
            context.reset()
            const n = chart.days.length
            if (n === 0) return
            const points = []
            for (let i = 0; i < n; ++i) {
                const x = n === 1 ? width / 2 : width * i / (n - 1)
                points.push({ x: x, y: height - 2 - (height - 4) * chart.days[i].level })
            }
            const trace = function() {
                context.moveTo(points[0].x, points[0].y)
                for (let i = 1; i < points.length; ++i) {
                    const previous = points[i - 1]
                    const middleX = (previous.x + points[i].x) / 2
                    context.bezierCurveTo(middleX, previous.y, middleX, points[i].y, points[i].x, points[i].y)
                }
            }
            const fill = context.createLinearGradient(0, 0, 0, height)
            fill.addColorStop(0, Qt.rgba(chart.hue.r, chart.hue.g, chart.hue.b, 0.26))
            fill.addColorStop(1, Qt.rgba(chart.hue.r, chart.hue.g, chart.hue.b, 0))
            context.beginPath()
            trace()
            context.lineTo(points[points.length - 1].x, height)
            context.lineTo(points[0].x, height)
            context.closePath()
            context.fillStyle = fill
            context.fill()
            context.beginPath()
            trace()
            context.lineWidth = 2
            context.lineCap = "round"
            context.lineJoin = "round"
            context.strokeStyle = chart.hue
            context.stroke()
        }
    }
    onDaysChanged: line.requestPaint()
    onLineStyleChanged: line.requestPaint()
    onWidthChanged: line.requestPaint()
}
