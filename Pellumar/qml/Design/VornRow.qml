import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// An option row: title (up to two lines) with its explanation under it or behind an information
// button, and the control at the trailing end, which gets its width first. The text column never
// shrinks below 80. A regular row is at least 52 high; a compact one has no minimum.
Item {
    id: row

    property string title: ""
    property string subtitle: ""
    property bool compact: false
    property bool showsSubtitle: true
    default property alias trailing: trailingSlot.data

    Layout.fillWidth: true
    implicitWidth: layout.implicitWidth + 32
    implicitHeight: Math.max(compact ? 0 : 52, layout.implicitHeight + (compact ? 8 : 20))

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 80
            spacing: 3
            RowLayout {
                spacing: 6
                Layout.fillWidth: true
                Text {
                    // As wide as the title on one line, narrower (and wrapping) when short of room.
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(titleMetrics.advanceWidth) + 1
                    TextMetrics { id: titleMetrics; text: row.title; font.pixelSize: 14; font.weight: Font.DemiBold }
                    text: row.title
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: VornTokens.semantic.textPrimary
                }
                FlatInfoButton {
                    visible: row.subtitle.length > 0 && !row.showsSubtitle
                    label: row.title
                    content: row.subtitle
                }
                Item { Layout.fillWidth: true }
            }
            Text {
                visible: row.subtitle.length > 0 && row.showsSubtitle
                Layout.fillWidth: true
                text: row.subtitle
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
            }
        }
        Row { id: trailingSlot }
    }
}
