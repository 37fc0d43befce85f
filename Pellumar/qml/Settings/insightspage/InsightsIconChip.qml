import QtQuick
import Pellumar.Design

// The tinted square of the Insights panels, metric cards and category rows: the symbol in the
// hue, on the hue at 18 % with a 1-point border of the hue at 38 %. Decorative: the view around
// it carries the label.
Item {
    id: chip

    property string systemImage: "circle"
    property color hue: VornTokens.insights.blueBright
    property real size: 28

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: chip.size * 0.28
        color: Qt.rgba(chip.hue.r, chip.hue.g, chip.hue.b, 0.18)
        border.width: 1
        border.color: Qt.rgba(chip.hue.r, chip.hue.g, chip.hue.b, 0.38)
    }
    VornSymbol {
        anchors.centerIn: parent
        symbol: chip.systemImage
        size: chip.size * 0.46
        color: chip.hue
    }
}
