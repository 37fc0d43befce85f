import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The title line above a group, with an optional information button and a trailing accessory.
RowLayout {
    id: header

    property string title: ""
    property string info: ""
    default property alias accessory: trailing.data

    Layout.fillWidth: true
    Layout.leftMargin: 4
    Layout.rightMargin: 4
    spacing: 6

    Text {
        // Its own width while it fits; a title longer than the line (a file's name) is cut
        // short rather than widening the page.
        Layout.fillWidth: true
        // Whole pixels: a width a fraction short of the text's would cut it.
        Layout.preferredWidth: Math.ceil(implicitWidth)
        Layout.maximumWidth: Math.ceil(implicitWidth)
        elide: Text.ElideRight
        maximumLineCount: 1
        text: header.title
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: VornTokens.semantic.textPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    FlatInfoButton {
        visible: header.info.length > 0
        label: header.title
        content: header.info
    }
    Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
    Row { id: trailing }
}
