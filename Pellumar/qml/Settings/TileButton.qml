import QtQuick
import QtQuick.Templates as T
import Pellumar.Design

// The small button of a tile: a prominent one is tinted with the accent, the other lies on the
// raised surface. One filling the width is 32 high, else 26 high and at most 150 wide.
T.Button {
    id: control

    property bool prominent: false
    property bool fillsWidth: true
    property color hue: VornTokens.insights.blueBright

    implicitWidth: fillsWidth ? label.implicitWidth + 12 : Math.min(150, label.implicitWidth + 12)
    implicitHeight: fillsWidth ? 32 : 26
    opacity: enabled ? 1 : 0.45
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Text {
        id: label
        text: control.text
        font: VornTokens.typography.captionStrong
        color: VornTokens.semantic.textPrimary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        leftPadding: 6
        rightPadding: 6
    }
    background: Rectangle {
        radius: 7
        color: control.prominent
               ? Qt.rgba(control.hue.r, control.hue.g, control.hue.b, control.down ? 0.3 : 0.22)
               : Qt.rgba(VornTokens.semantic.surfaceRaised.r, VornTokens.semantic.surfaceRaised.g,
                         VornTokens.semantic.surfaceRaised.b, control.down ? 1.0 : 0.8)
        border.width: 1
        border.color: control.prominent ? Qt.rgba(control.hue.r, control.hue.g, control.hue.b, 0.45)
                                        : VornTokens.insights.cardBorder
        VornFocusRing { shown: control.visualFocus && control.enabled; cornerRadius: 7 }
    }
}
