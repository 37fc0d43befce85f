import QtQuick
import Pellumar.Design

// A whole window's background. Nothing blurs what lies behind a window here, so the translucent
// branch is the window tint over the base colour the material would show; under increased
// contrast, the base alone.
Item {
    anchors.fill: parent
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        color: VornTokens.primitive.base
    }
    Rectangle {
        anchors.fill: parent
        visible: !VornTokens.surfacesOpaque
        color: VornTokens.glass.windowTint
    }
}
