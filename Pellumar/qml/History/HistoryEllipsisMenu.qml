import QtQuick
import QtQuick.Controls
import Pellumar.Design

// The "more actions" button of a row: an icon box with an ellipsis that opens a menu of the
// entries `items()` returns at the moment of the click, so the menu matches the caller's state.
VornPressButton {
    id: button

    property string label: ""
    // Returns the menu's entries (see HistoryMenu).
    property var items: function() { return [] }
    signal picked(string path)

    implicitWidth: 32
    implicitHeight: 32
    cornerRadius: 8
    text: label
    hoverEnabled: true
    VornToolTip.text: button.label
    VornToolTip.visible: button.hovered && !button.opened
    VornToolTip.delay: 600
    readonly property bool opened: current !== null
    property var current: null

    HistoryIconBox { anchors.fill: parent; symbol: "ellipsis" }

    Component { id: menuComponent; HistoryMenu {} }

    function openMenu() {
        const menu = menuComponent.createObject(button, { entries: button.items() });
        menu.objectName = "historyRowMenu";
        menu.picked.connect(function(path) { button.picked(path); });
        menu.closed.connect(function() { button.current = null; menu.destroy(); });
        button.current = menu;
        menu.popup(button.width - menu.width, button.height + 4);
    }
    onClicked: openMenu()
}
