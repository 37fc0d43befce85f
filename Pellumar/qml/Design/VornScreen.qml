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

    // It fills the page it stands in by bindings, not anchors: anchors, and a scroll area's
    // sizing of what it holds, take effect only once the page is complete, so a page built a
    // little each frame was laid out at no width all the while, and could end in a polish loop.
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    color: VornTokens.insights.canvas

    ColumnLayout {
        width: parent.width
        height: parent.height
        spacing: 0

        // The header and its accessory stand by anchors, not in a layout: a page built a little
        // each frame gives its accessory its size late, and a layout can miss a late size change
        // of an item it already measured, for good (the button hung below the header).
        Item {
            id: headerBar
            readonly property bool hasAccessory: accessorySlot.children.length > 0
            // What stands between the title and the accessory, or the edge without one.
            readonly property real gap: hasAccessory ? 32 : 16
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
            Layout.bottomMargin: 12
            implicitWidth: header.implicitWidth + gap + accessorySlot.width
            implicitHeight: Math.max(header.implicitHeight, accessorySlot.height)
            VornScreenHeader {
                id: header
                anchors.left: parent.left
                anchors.right: accessorySlot.left
                anchors.rightMargin: headerBar.gap
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                icon: screen.icon
                title: screen.title
                subtitle: screen.subtitle
                hue: screen.hue
                pageIcon: screen.pageIcon
            }
            Row {
                id: accessorySlot
                // Whole points, as a layout would size it: the button stands where it always did.
                width: Math.ceil(implicitWidth)
                height: Math.ceil(implicitHeight)
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
            }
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
                objectName: "screenBody"
                width: screen.width - 48
                x: 24
                spacing: 16
                Item { Layout.preferredHeight: 0 }
            }
        }
    }
}
