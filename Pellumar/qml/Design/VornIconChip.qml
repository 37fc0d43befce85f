import QtQuick
import Pellumar.Design

// A small square holding a tinted symbol on a muted keycap plate; decorative.
Item {
    id: chip

    property string systemImage: "circle"
    property real size: 20
    property color tint: VornTokens.semantic.textSecondary

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    VornKeycap {
        anchors.fill: parent
        kind: "muted"
        cornerRadius: VornTokens.iconChipCornerRadius(chip.size)
    }
    VornSymbol {
        anchors.centerIn: parent
        symbol: chip.systemImage
        size: VornTokens.iconChipSymbolSize(chip.size)
        color: chip.tint
    }
}
