import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A flat insights card with 20 around its content, which is stretched to the full width and sits
// at the top; `minHeight` (0: none) makes it at least that tall.
Rectangle {
    id: card

    property real minHeight: 0
    default property alias content: inner.data

    Layout.fillWidth: true
    implicitHeight: Math.max(minHeight, inner.implicitHeight + 40)
    radius: 12
    color: VornTokens.insights.card
    border.width: 1
    border.color: VornTokens.insights.cardBorder

    ColumnLayout {
        id: inner
        x: 20
        y: 20
        width: card.width - 40
        spacing: 0
    }
}
