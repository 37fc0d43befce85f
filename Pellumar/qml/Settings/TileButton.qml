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
    // A symbol before the title (the microphone tiles' "Use" and "In use"); none by default.
    property string symbol: ""

    implicitWidth: fillsWidth ? contentItem.implicitWidth + 12 : Math.min(150, contentItem.implicitWidth + 12)
    implicitHeight: fillsWidth ? 32 : 26
    opacity: enabled ? 1 : 0.45
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Item {
        // The title and its symbol, centred; the title is cut at its end when short of room.
        implicitWidth: label.implicitWidth + 12 + (glyph.visible ? glyph.width + 5 : 0)
        implicitHeight: label.implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 5
            VornSymbol {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                visible: control.symbol.length > 0
                symbol: visible ? control.symbol : "circle"
                size: 11
                color: VornTokens.semantic.textPrimary
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, control.availableWidth - 12 - (glyph.visible ? glyph.width + 5 : 0))
                text: control.text
                font: VornTokens.typography.captionStrong
                color: VornTokens.semantic.textPrimary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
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
