import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Pellumar.Design

// Where the Transcribe page asks for recordings: a symbol, what may be dropped and the button
// that opens the file chooser, in a dashed well that takes the page's hue while files are
// dragged over the page. Read out as one element.
Item {
    id: zone

    property color hue: VornTokens.insights.green
    property bool targeted: false
    signal chooseFiles()

    implicitHeight: stack.implicitHeight + 48
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Drop a recording here")

    Rectangle {
        id: well
        anchors.fill: parent
        radius: 14
        color: zone.targeted ? Qt.rgba(zone.hue.r, zone.hue.g, zone.hue.b, 0.12) : VornTokens.insights.well
        Behavior on color { ColorAnimation { duration: VornTokens.reduceMotion ? 120 : 280; easing: VornTokens.easeOut } }
    }

    // The dashed edge, drawn inside the well.
    Shape {
        anchors.fill: parent
        antialiasing: true
        ShapePath {
            id: edge
            readonly property real inset: strokeWidth / 2
            strokeColor: zone.targeted ? zone.hue : VornTokens.insights.cardBorder
            strokeWidth: zone.targeted ? 2 : 1.5
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            strokeStyle: ShapePath.DashLine
            // Six drawn and five left out, in units of the line's width.
            dashPattern: [6 / strokeWidth, 5 / strokeWidth]
            dashOffset: 0
            readonly property real left: inset
            readonly property real top: inset
            readonly property real right: zone.width - inset
            readonly property real bottom: zone.height - inset
            readonly property real corner: 14 - inset
            startX: left + corner
            startY: top
            PathLine { x: edge.right - edge.corner; y: edge.top }
            PathArc { x: edge.right; y: edge.top + edge.corner; radiusX: edge.corner; radiusY: edge.corner }
            PathLine { x: edge.right; y: edge.bottom - edge.corner }
            PathArc { x: edge.right - edge.corner; y: edge.bottom; radiusX: edge.corner; radiusY: edge.corner }
            PathLine { x: edge.left + edge.corner; y: edge.bottom }
            PathArc { x: edge.left; y: edge.bottom - edge.corner; radiusX: edge.corner; radiusY: edge.corner }
            PathLine { x: edge.left; y: edge.top + edge.corner }
            PathArc { x: edge.left + edge.corner; y: edge.top; radiusX: edge.corner; radiusY: edge.corner }
        }
    }

    ColumnLayout {
        id: stack
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        VornSymbol {
            objectName: "transcribeDropSymbol"
            Layout.alignment: Qt.AlignHCenter
            symbol: "waveform.badge.plus"
            size: 30
            color: zone.hue
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Drop a recording here")
            wrapMode: Text.Wrap
            font: VornTokens.typography.bodyStrong
            color: VornTokens.semantic.textPrimary
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV, any length.")
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
        VornPrimaryButton {
            objectName: "transcribeChooseFiles"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Choose File\u2026")
            faceHeight: 32
            onClicked: zone.chooseFiles()
        }
    }
}
