import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// A tray panel row that opens a menu from a click anywhere on it: the row is the menu's label,
// with the up-and-down chevron as its accessory. `entries` are the menu's (see VornMenu);
// `triggered` gives the index of the chosen one.
VornPressButton {
    id: control

    property alias rowIcon: row.icon
    property alias fallbackSymbol: row.fallbackSymbol
    property alias title: row.title
    property alias subtitle: row.subtitle
    property alias brand: row.brand
    property string label: ""
    property alias entries: menu.entries
    readonly property bool menuOpen: menu.opened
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
    onClicked: menu.opened ? menu.close() : menu.open()

    contentItem: TrayPanelRow {
        id: row
        VornSymbol {
            symbol: "chevron.up.chevron.down"
            size: 11
            color: VornTokens.semantic.textSecondary
        }
    }
    background: null

    VornMenu {
        id: menu
        objectName: control.objectName + "Menu"
        onTriggered: (index) => control.triggered(index)
    }
}
