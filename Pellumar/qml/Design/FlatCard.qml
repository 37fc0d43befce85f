import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A header with an optional subtitle (shown under it, or behind its information button) over a
// group whose content is inset by `padding`; a card always clips its content.
ColumnLayout {
    id: card

    property string title: ""
    property string subtitle: ""
    property real padding: 16
    property bool showsSubtitle: true
    property alias trailing: header.accessory
    default property alias content: group.content

    Layout.fillWidth: true
    spacing: 8

    FlatSectionHeader {
        id: header
        title: card.title
        info: !card.showsSubtitle ? card.subtitle : ""
    }
    Text {
        visible: card.showsSubtitle && card.subtitle.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        Layout.topMargin: -4
        text: card.subtitle
        wrapMode: Text.Wrap
        font: VornTokens.typography.caption
        color: VornTokens.semantic.textSecondary
    }
    // The content goes straight into the group's column, which insets it: a layout of the
    // card's own around it would stand within that column.
    FlatGroup {
        id: group
        clipsContent: true
        padding: card.padding
    }
}
