import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The plain card of the Insights page: its content from the top leading corner, inset by
// `padding`, on the flat card surface; it stretches to the size it is offered.
Item {
    id: card

    property real padding: 16
    default property alias content: column.data

    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    FlatCardBackground {}

    ColumnLayout {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: 0
    }
}
