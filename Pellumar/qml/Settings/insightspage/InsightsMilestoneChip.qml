import QtQuick
import Pellumar.Design

// A rung of the milestone ladder: a small capsule, tinted with a check mark once reached, else
// the label alone on a faint neutral capsule.
Rectangle {
    id: chip

    property string label: ""
    property bool reached: false
    property color hue: VornTokens.insights.violet
    // A reached rung's label in its hue, deepened where that is too faint on its tint over the card.
    readonly property color tone: reached ? VornTokens.readableInk(hue, Qt.tint(VornTokens.insights.card, color))
                                          : VornTokens.semantic.textTertiary

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: reached ? Qt.rgba(hue.r, hue.g, hue.b, 0.16)
                   : Qt.rgba(VornTokens.semantic.textPrimary.r, VornTokens.semantic.textPrimary.g,
                             VornTokens.semantic.textPrimary.b, 0.06)

    Row {
        id: row
        x: 8
        y: 2
        spacing: 3
        VornSymbol {
            visible: chip.reached
            anchors.verticalCenter: parent.verticalCenter
            symbol: "checkmark"
            size: 8.5
            color: chip.tone
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: chip.tone
        }
    }
}
