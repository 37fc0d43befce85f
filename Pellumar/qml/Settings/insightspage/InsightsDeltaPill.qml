import QtQuick
import Pellumar.Design

// The change of a card: an arrow and a percentage on a tinted capsule, coloured by whether the
// change is good. `look` is the page model's { hue, symbol, text }.
Rectangle {
    id: pill

    property var look: ({ hue: "up", symbol: "arrow.up.right", text: "" })
    readonly property color tone: VornTokens.insights[look.hue]

    implicitWidth: row.implicitWidth + 5 + 6
    implicitHeight: row.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.14)

    Row {
        id: row
        x: 5
        y: 2
        spacing: 2
        VornSymbol {
            anchors.verticalCenter: parent.verticalCenter
            symbol: pill.look.symbol
            size: 9.5
            color: pill.tone
        }
        Text {
            objectName: "deltaText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.look.text
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: pill.tone
        }
    }
}
