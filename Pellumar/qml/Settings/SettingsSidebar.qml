import QtQuick
import QtQuick.Controls
import Pellumar.Design

// The list of sections: the brand header, then one row per section, and Quit at the foot (the
// way out where the desktop has no tray). The rows share the height between the header and the
// foot; below 34 each, the list scrolls, without visible indicators.
Rectangle {
    id: sidebar

    required property QtObject root
    // The header's measured height, paddings included.
    property real brandHeight: header.implicitHeight > 0 ? header.implicitHeight : 68
    // The section under the pointer; cleared only by the row it names.
    property string hoveredSection: ""
    readonly property real rowHeight: root.rowHeight(list.height, brandHeight, root.sections.length)

    color: VornTokens.semantic.sidebarBackground

    Flickable {
        id: list
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: foot.top
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOff }

        Column {
            id: column
            width: list.width

            SidebarBrandHeader { id: header; width: parent.width }

            Item {
                width: parent.width
                height: rows.height + 20

                // The selection's pill: one shape that glides from row to row.
                Rectangle {
                    id: selectionPill
                    x: 16
                    width: parent.width - 32
                    height: sidebar.rowHeight
                    y: sidebar.root.selectionIndex * (sidebar.rowHeight + rows.spacing)
                    radius: 10
                    color: VornTokens.component.selectedNavigation
                    Behavior on y {
                        NumberAnimation { duration: VornTokens.glideDuration; easing: VornTokens.controlEasing }
                    }
                }

                Column {
                    id: rows
                    x: 16
                    width: parent.width - 32
                    spacing: 2

                    Repeater {
                        model: sidebar.root.sections
                        SidebarRow {
                            required property var modelData
                            width: rows.width
                            height: sidebar.rowHeight
                            name: modelData.name
                            pageIcon: modelData.pageIcon
                            drawnSymbol: modelData.drawnSymbol
                            selected: sidebar.root.selection === modelData.name
                            hoverShown: sidebar.hoveredSection === modelData.name && !selected
                            readonly property bool showsBadge: modelData.name === "History" && sidebar.root.recoveryCount > 0
                            badgeText: showsBadge ? sidebar.root.badgeText(sidebar.root.recoveryCount) : ""
                            badgeName: showsBadge ? sidebar.root.badgeAccessibleName(sidebar.root.recoveryCount) : ""
                            onClicked: sidebar.root.select(modelData.name)
                            onHoveredChanged: {
                                if (hovered) sidebar.hoveredSection = modelData.name;
                                else if (sidebar.hoveredSection === modelData.name) sidebar.hoveredSection = "";
                            }
                        }
                    }
                }
            }
        }
    }

    Item {
        id: foot
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: quitButton.implicitHeight + 24

        VornSecondaryButton {
            id: quitButton
            objectName: "quitButton"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Quit Pellumar")
            systemImage: "xmark"
            onClicked: sidebar.root.quitApplication()
        }
    }
}
