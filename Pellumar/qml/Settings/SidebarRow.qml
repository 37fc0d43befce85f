import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// One section in the sidebar: its picture, its title and, on History, the Recovery Inbox badge.
// The selected row's pill is drawn by the sidebar, which slides it between rows.
VornPressButton {
    id: row

    property string name: ""
    property string pageIcon: ""
    property string drawnSymbol: "circle"
    property bool selected: false
    property bool hoverShown: false
    // The History row's badge: shown while its text is not empty.
    property string badgeText: ""
    property string badgeName: ""

    objectName: "sidebarRow-" + name
    cornerRadius: 8
    hoverEnabled: true
    text: name
    Accessible.name: name
    Accessible.selected: selected
    Accessible.selectable: true

    background: Rectangle {
        radius: 10
        color: VornTokens.component.hoveredNavigation
        opacity: row.hoverShown ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: VornTokens.controlDuration; easing: VornTokens.controlEasing }
        }
    }

    contentItem: RowLayout {
        spacing: 12
        implicitHeight: Math.max(34, row.height)

        VornSidebarIcon {
            Layout.leftMargin: 8
            icon: row.pageIcon
            fallbackSymbol: row.drawnSymbol
            size: 30
        }
        Text {
            text: row.name
            maximumLineCount: 1
            font: row.selected ? VornTokens.typography.navRowSelected : VornTokens.typography.navRow
            color: row.selected ? VornTokens.component.selectedNavigationLabel : VornTokens.semantic.textPrimary
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
        SidebarBadge {
            objectName: "historyBadge"
            visible: row.badgeText.length > 0
            Layout.rightMargin: 8
            text: row.badgeText
            accessibleName: row.badgeName
            inverted: row.selected
        }
    }
}
