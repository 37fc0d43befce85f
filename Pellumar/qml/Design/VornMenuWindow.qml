import QtQuick
import QtQuick.Window
import Pellumar.Design

// A menu of actions in a window of its own, for a control in a window too small to hold it (the
// tray panel): it opens below `anchor`, right edges aligned, and may reach past the bottom of
// the anchor's window, so it covers nothing above its control; above the control only when the
// screen has more room there and not enough below. `entries` are VornMenuEntries'. Choosing an
// entry, a press anywhere else in the anchor's window, or that window going away closes it.
Window {
    id: menu

    required property Item anchor
    property var entries: []
    property real minWidth: 180
    readonly property bool opened: visible
    readonly property real gap: 4
    readonly property real padding: 4
    readonly property real fullHeight: entriesView.implicitHeight + 2 * padding
    // Measured as the menu opens, from where its control is on the screen; the entries may
    // still change while it is open. A menu longer than the room below takes the larger side
    // and scrolls.
    property real belowY: 0
    property real aboveY: 0
    property real roomBelow: 1e6
    property real roomAbove: 0
    readonly property bool opensBelow: fullHeight <= roomBelow || roomBelow >= roomAbove
    signal triggered(int index)

    function open() {
        const window = anchor.Window.window
        if (!window) return
        belowY = anchor.mapToGlobal(0, anchor.height + gap).y
        aboveY = anchor.mapToGlobal(0, -gap).y
        // 8 from the screen's edges, as menus keep.
        roomBelow = Math.max(0, anchor.Screen.virtualY + anchor.Screen.height - 8 - belowY)
        roomAbove = Math.max(0, aboveY - (anchor.Screen.virtualY + 8))
        x = Math.round(anchor.mapToGlobal(anchor.width - width, 0).x)
        visible = true
        raise()
    }
    function close() { visible = false }

    transientParent: anchor.Window.window
    // Drawn above the panel, as a menu: the panel keeps the keyboard and the activation, and the
    // window manager neither places nor decorates it.
    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus | Qt.BypassWindowManagerHint
    color: "transparent"
    width: Math.max(minWidth, entriesView.implicitWidth + 2 * padding)
    height: Math.min(fullHeight, opensBelow ? roomBelow : roomAbove)
    y: Math.round(opensBelow ? belowY : aboveY - height)
    visible: false

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }
    VornMenuEntries {
        id: entriesView
        anchors.fill: parent
        anchors.margins: menu.padding
        entries: menu.entries
        onChosen: (index) => {
            menu.close()
            menu.triggered(index)
        }
    }

    // A press in the anchor's window outside the menu only closes the menu, as with any menu.
    MouseArea {
        parent: menu.visible && menu.anchor.Window.window ? menu.anchor.Window.window.contentItem : null
        anchors.fill: parent
        z: 1e6
        enabled: menu.visible
        visible: menu.visible
        onPressed: menu.close()
    }
    Connections {
        target: menu.anchor.Window.window
        function onVisibleChanged() { if (!menu.anchor.Window.window.visible) menu.close() }
        function onActiveChanged() { if (!menu.anchor.Window.window.active) menu.close() }
    }
}
