import QtQuick
import Pellumar.Design

// A button of the history screens in one of three kinds: "plain", "accent" or "danger"; an
// optional symbol leads the title. Disabled, it runs nothing and shows dimmed.
VornPressButton {
    id: button

    property string symbol: ""
    property string kind: "plain"

    cornerRadius: 8
    implicitHeight: 34
    implicitWidth: label.implicitWidth + 24
    Accessible.name: text

    // The accent's face is the page's hue, translucent over the page: its title is that hue made
    // readable there. White on the danger face needs the deeper danger fill.
    readonly property color face: kind === "plain" ? VornTokens.component.shortcutBackground
                                : kind === "accent" ? HistoryStyle.hueAt(0.35) : VornTokens.semantic.dangerFill
    readonly property color ink: kind === "plain" ? VornTokens.semantic.textPrimary
                               : kind === "accent" ? VornTokens.readableInk(HistoryStyle.hue, Qt.tint(VornTokens.semantic.canvas, face))
                               : VornTokens.semantic.textOnDanger

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: button.face
        opacity: button.down ? 0.8 : 1
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 6
        VornSymbol {
            visible: button.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            symbol: button.symbol
            size: 13
            color: button.ink
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: button.ink
        }
    }
}
