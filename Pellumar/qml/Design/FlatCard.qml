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
    default property alias content: inner.data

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
    FlatGroup {
        clipsContent: true
        ColumnLayout {
            id: inner
            Layout.fillWidth: true
            Layout.margins: card.padding
            spacing: 0
        }
    }
}
