import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// A pop-up menu of actions inside its parent's window, opened from whatever control owns it.
// `entries` are VornMenuEntries'. Choosing an entry closes the menu and signals its index. It opens below its parent, or above it when
// the window has no room below, and never over its parent: a menu longer than the room on
// either side takes the larger one and scrolls.
Popup {
    id: menu

    property var entries: []
    property real minWidth: 180
    signal triggered(int index)

    // The room between the parent and the window's edges, measured as the menu opens: where the
    // parent sits in its window is known only once its layouts have placed it, and a binding
    // would not follow it there.
    property real roomBelow: 1e6
    property real roomAbove: 0
    readonly property real gap: 4
    readonly property real fullHeight: column.implicitHeight + topPadding + bottomPadding
    readonly property bool opensBelow: fullHeight + gap <= roomBelow || roomBelow >= roomAbove

    function measureRoom() {
        const window = parent ? parent.Window.window : null;
        if (!window) return;
        const top = parent.mapToItem(null, 0, 0).y;
        // 8 from the window's edge, as the rest of its content keeps.
        roomBelow = Math.max(0, window.height - (top + parent.height) - 8);
        roomAbove = Math.max(0, top - 8);
    }
    onAboutToShow: measureRoom()

    height: Math.min(fullHeight, Math.max(0, (opensBelow ? roomBelow : roomAbove) - gap))
    y: opensBelow ? parent.height + gap : -height - gap
    x: parent ? parent.width - width : 0
    padding: 4
    width: Math.max(minWidth, column.implicitWidth + 2 * padding)
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: 10
        color: VornTokens.semantic.surfaceRaised
        border.width: 1
        border.color: VornTokens.semantic.borderStrong
    }
    contentItem: VornMenuEntries {
        entries: menu.entries
        onChosen: (index) => {
            menu.close()
            menu.triggered(index)
        }
    }
}
