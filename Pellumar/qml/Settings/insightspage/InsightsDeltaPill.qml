import QtQuick
import Pellumar.Design

// The change of a card: an arrow and a percentage on a tinted capsule, coloured by whether the
// change is good. `look` is the page model's { hue, symbol, text }.
Rectangle {
    id: pill

    property var look: ({ hue: "up", symbol: "arrow.up.right", text: "" })
    readonly property color tone: VornTokens.insights[look.hue]
    // The bright hue itself is too faint to read on its tint over the light card: the arrow and
    // the figure take it deepened just enough.
    readonly property color ink: VornTokens.readableInk(tone, Qt.tint(VornTokens.insights.card, color))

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
            color: pill.ink
        }
        Text {
            objectName: "deltaText"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.look.text
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: pill.ink
        }
    }
}
