import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The standard row of a settings group: leading view, title with an optional badge and help,
// and the row's control at the trailing end. At least 52 high.
Item {
    id: row

    property string title: ""
    property string badge: ""
    property string detail: ""
    property alias leading: leadingSlot.data
    default property alias trailing: trailingSlot.data

    Layout.fillWidth: true
    implicitWidth: layout.implicitWidth + 32
    implicitHeight: Math.max(52, layout.implicitHeight + 20)

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 12

        Row { id: leadingSlot; visible: children.length > 0 }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                // As wide as the title on one line, narrower (and wrapping) when the row is short of room.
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
            VornBadge { visible: row.badge.length > 0; text: row.badge; kind: "neutral" }
            FlatInfoButton { visible: row.detail.length > 0; label: row.title; content: row.detail }
            // The flexible gap before the trailing control, at least 12 beyond the spacing.
            Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
        }
        Row { id: trailingSlot }
    }
}
