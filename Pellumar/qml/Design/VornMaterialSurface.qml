import QtQuick
import Pellumar.Design

// A translucent surface within a window: its tint over what lies beneath, or the opaque
// fallback under increased contrast.
Rectangle {
    property color tint: "transparent"
    property color fallback: VornTokens.semantic.surface

    color: VornTokens.surfacesOpaque ? fallback : tint
}
