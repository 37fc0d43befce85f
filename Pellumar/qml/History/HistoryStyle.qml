pragma Singleton
import QtQuick
import Pellumar.Design

// The accent of every history screen and control: the insights amber.
QtObject {
    readonly property color hue: VornTokens.insights.amber
    // The hue at `alpha`.
    function hueAt(alpha) { return Qt.rgba(hue.r, hue.g, hue.b, alpha) }
}
