import QtQuick
import Pellumar.Design

// The square mark at the start of a model row: the brand's own icon where one is shipped, else
// the brand's initial on a chip of its hue, in `ink`: the hue made readable on that chip (the
// mark's lightInk or darkInk). Decorative.
Item {
    id: chip

    property string glyph: ""
    property string iconSource: ""
    property color hue: VornTokens.semantic.textSecondary
    property color ink: hue
    property real size: 32

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        visible: chip.iconSource.length > 0
        source: chip.iconSource
        sourceSize: Qt.size(chip.size * 2, chip.size * 2)
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
    Rectangle {
        anchors.fill: parent
        visible: chip.iconSource.length === 0
        radius: chip.size * 0.28
        color: Qt.rgba(chip.hue.r, chip.hue.g, chip.hue.b, 0.18)
        Text {
            anchors.centerIn: parent
            text: chip.glyph.length > 0 ? chip.glyph.charAt(0).toUpperCase() : ""
            font.pixelSize: Math.round(chip.size * 0.46)
            font.weight: Font.DemiBold
            color: chip.ink
        }
    }
}
