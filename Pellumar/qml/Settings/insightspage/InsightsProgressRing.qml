import QtQuick
import QtQuick.Shapes
import Pellumar.Design

// Progress as a ring: the well-coloured track, an arc from the top growing clockwise up to the
// progress (held between 0 and 1), and the unheld percentage in the middle.
Item {
    id: ring

    property real progress: 0
    property string percentText: ""
    property color hue: VornTokens.insights.violet
    // The arc's colour: the hue deepened where it would not stand out 3:1 from its track.
    readonly property color ink: VornTokens.readableMark(hue, VornTokens.insights.well)

    readonly property real shown: Math.min(Math.max(progress, 0), 1)
    readonly property real radius: Math.min(width, height) / 2

    implicitWidth: 84
    implicitHeight: 84
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Progress")
    Accessible.description: percentText

    InsightsShape {
        anchors.fill: parent
        ShapePath {
            strokeColor: VornTokens.insights.well
            strokeWidth: 9
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: ring.radius; radiusY: ring.radius
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: ring.shown > 0 ? ring.ink : "transparent"
            strokeWidth: 9
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: ring.radius; radiusY: ring.radius
                startAngle: -90; sweepAngle: 360 * ring.shown
            }
        }
    }
    Text {
        objectName: "progressText"
        anchors.centerIn: parent
        text: ring.percentText
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: VornTokens.semantic.textPrimary
        Accessible.ignored: true
    }
}
