import QtQuick
import Pellumar.Design

// A symbol centred in a 32 × 32 rounded square of faint white.
Rectangle {
    property string symbol: "circle"
    property color tint: VornTokens.semantic.textPrimary

    implicitWidth: 32
    implicitHeight: 32
    radius: 8
    color: VornTokens.flat.buttonFill
    border.width: 1
    border.color: VornTokens.semantic.borderStrong

    VornSymbol {
        anchors.centerIn: parent
        symbol: parent.symbol
        size: 14
        color: parent.tint
    }
}
