import QtQuick
import Pellumar.Design

// A rounded glass surface put behind content: the material path (the tint at 16 %, or the
// surface at 82 %), or under increased contrast the opaque fill (the tint at 18 %, or the
// surface). A radius above half the shorter side gives round ends. `interactive` has no effect
// where the material path is drawn.
Rectangle {
    property real cornerRadius: 8
    // Unset (undefined) for no tint.
    property var tint: undefined
    property bool interactive: false
    readonly property bool hasTint: tint !== undefined && tint !== null

    radius: Math.min(cornerRadius, width / 2, height / 2)
    color: {
        const surface = VornTokens.semantic.surface
        if (VornTokens.surfacesOpaque)
            return hasTint ? Qt.rgba(tint.r, tint.g, tint.b, tint.a * 0.18) : surface
        return hasTint ? Qt.rgba(tint.r, tint.g, tint.b, tint.a * 0.16)
                       : Qt.rgba(surface.r, surface.g, surface.b, surface.a * 0.82)
    }
}
