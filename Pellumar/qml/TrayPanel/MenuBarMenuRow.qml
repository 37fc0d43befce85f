import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A tray panel row that opens a menu from a click anywhere on it: the row is the menu's label,
// with the up-and-down chevron as its accessory. The menu is a window of its own below the row
// (the panel is too short to hold it under the lower rows, and above them it would cover the rows
// over it). `entries` are the menu's (see VornMenuEntries); `triggered` gives the index of the
// chosen one.
VornPressButton {
    id: control

    property alias rowIcon: row.icon
    property alias fallbackSymbol: row.fallbackSymbol
    property alias title: row.title
    property alias subtitle: row.subtitle
    property alias brand: row.brand
    property string label: ""
    property alias entries: menu.entries
    readonly property bool menuOpen: menu.visible
    signal triggered(int index)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Layout.fillWidth: true
    cornerRadius: 14
    opacity: enabled ? 1 : 0.5
    text: label
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: label
    Accessible.description: subtitle
    onClicked: menu.visible ? menu.close() : menu.open()

    contentItem: MenuBarRow {
        id: row
        VornSymbol {
            symbol: "chevron.up.chevron.down"
            size: 11
            color: VornTokens.semantic.textSecondary
        }
    }
    background: null

    VornMenuWindow {
        id: menu
        objectName: control.objectName + "Menu"
        anchor: control
        onTriggered: (index) => control.triggered(index)
    }
}
