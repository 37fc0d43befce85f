import QtQuick
import Pellumar.Design

// One fact of the welcome page: an accent symbol and a caption in a bordered capsule.
Rectangle {
    id: fact

    property string symbol: "circle"
    property string title: ""

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 14
    radius: height / 2
    color: VornTokens.insights.card
    border.width: 1
    border.color: VornTokens.semantic.border

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        VornSymbol { anchors.verticalCenter: parent.verticalCenter; symbol: fact.symbol; size: 11; color: VornTokens.semantic.accent }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: fact.title
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
    }
}
