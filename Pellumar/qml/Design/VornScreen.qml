import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The frame of a settings page: header (with an optional accessory), an optional tab row, and
// the body in a vertical scroll area without visible indicators, on the insights canvas.
Rectangle {
    id: screen

    property string icon: "circle"
    property string title: ""
    property string subtitle: ""
    property color hue: VornTokens.semantic.accent
    property string pageIcon: ""
    property alias accessory: accessorySlot.data
    property alias tabs: tabSlot.data
    default property alias content: body.data

    color: VornTokens.insights.canvas

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            // A nested layout fills both ways by default: the header must leave the height to the body.
            Layout.fillHeight: false
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
            Layout.bottomMargin: 12
            spacing: 16
            VornScreenHeader {
                Layout.fillWidth: true
                icon: screen.icon
                title: screen.title
                subtitle: screen.subtitle
                hue: screen.hue
                pageIcon: screen.pageIcon
            }
            Item { Layout.minimumWidth: 16 - 16; visible: accessorySlot.children.length > 0 }
            Row { id: accessorySlot }
        }
        Row {
            id: tabSlot
            visible: children.length > 0
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 12
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOff
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            contentWidth: availableWidth
            ColumnLayout {
                id: body
                width: parent.width - 48
                x: 24
                spacing: 16
                Item { Layout.preferredHeight: 0 }
            }
        }
    }
}
