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

    readonly property color ink: kind === "plain" ? VornTokens.semantic.textPrimary : VornTokens.semantic.textOnAccent

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: button.kind === "plain" ? VornTokens.component.shortcutBackground
             : button.kind === "accent" ? HistoryStyle.hueAt(0.35) : VornTokens.semantic.danger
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
