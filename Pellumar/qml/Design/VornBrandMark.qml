import QtQuick
import Pellumar.Design

// The application's mark without its logo image: the waveform on a muted accent plate whose
// radius grows with the size up to 4.
Rectangle {
    property real size: 20

    width: size
    height: size
    radius: Math.min(size * 0.16, 4)
    color: VornTokens.semantic.accentMuted
    VornSymbol { anchors.centerIn: parent; symbol: "waveform"; size: parent.size * 0.65; color: VornTokens.semantic.accent }
}
