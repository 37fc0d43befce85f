import QtQuick
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.History

// What the page shows with no record to list: a tinted symbol, a title and a message.
HistoryCard {
    id: empty

    required property var state

    objectName: "historyEmptyState"
    minHeight: 220

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 28
        Layout.bottomMargin: 28
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 48
            implicitHeight: 48
            radius: 12
            color: HistoryStyle.hueAt(0.35 * 0.3)
            VornSymbol { anchors.centerIn: parent; symbol: empty.state.icon; size: 22; color: HistoryStyle.hue }
        }
        Text {
            // Filling the card's width, so that the whole column is centred in it.
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.state.title
            font.pixelSize: 20
            font.weight: Font.DemiBold
            font.letterSpacing: -0.35
            color: VornTokens.semantic.textPrimary
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            Layout.maximumWidth: 420
            text: empty.state.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: VornTokens.semantic.textSecondary
        }
    }
}
