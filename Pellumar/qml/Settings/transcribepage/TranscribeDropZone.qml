import QtQuick
import QtQuick.Layouts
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

    // The dashed edge, drawn inside the well: six drawn and five left out. Painted as a picture,
    // so that the page's scroll area clips it like everything else.
    Canvas {
        id: edge
        anchors.fill: parent
        readonly property color stroke: zone.targeted ? zone.hue : VornTokens.insights.cardBorder
        readonly property real lineWidth: zone.targeted ? 2 : 1.5
        onStrokeChanged: requestPaint()
        onLineWidthChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            const inset = lineWidth / 2;
            const corner = 14 - inset;
            ctx.lineWidth = lineWidth;
            ctx.strokeStyle = stroke;
            ctx.lineCap = "butt";
            ctx.lineJoin = "miter";
            ctx.miterLimit = 10;
            ctx.setLineDash([6, 5]);
            ctx.lineDashOffset = 0;
            ctx.beginPath();
            ctx.roundedRect(inset, inset, width - lineWidth, height - lineWidth, corner, corner);
            ctx.stroke();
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
