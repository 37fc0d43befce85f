import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// A pop-up menu of actions, opened from whatever control owns it. `entries` is a list of
// {title, checked, divider, destructive, enabled}: a divider draws a line and nothing else; a
// checked entry carries a check mark; a destructive one is drawn in the danger colour. Choosing
// an entry closes the menu and signals its index. It opens below its parent, or above it when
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
    // Wherever its owner places it across, the menu stays 8 inside the window's sides: one opened
    // from a control near an edge would be cut by the window there.
    leftMargin: 8
    rightMargin: 8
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
    contentItem: Flickable {
        objectName: "menuEntries"
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: contentHeight > height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            LayoutRepeater {
                model: menu.entries
                delegate: Loader {
                    id: slot
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    sourceComponent: modelData.divider ? dividerRow : actionRow
                    Component {
                        id: dividerRow
                        Item {
                            implicitHeight: 9
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width
                                height: 1
                                color: VornTokens.semantic.borderStrong
                            }
                        }
                    }
                    Component {
                        id: actionRow
                        T.AbstractButton {
                            id: item
                            enabled: slot.modelData.enabled !== false
                            implicitWidth: row.implicitWidth + 20
                            implicitHeight: 30
                            Accessible.role: Accessible.MenuItem
                            Accessible.name: slot.modelData.title
                            Accessible.checked: slot.modelData.checked === true
                            background: Rectangle {
                                radius: 6
                                color: item.hovered || item.visualFocus ? VornTokens.semantic.accentMuted : "transparent"
                            }
                            contentItem: Item {
                                RowLayout {
                                    id: row
                                    anchors.fill: parent
                                    anchors.leftMargin: 10
                                    anchors.rightMargin: 10
                                    spacing: 10
                                    Text {
                                        Layout.fillWidth: true
                                        text: slot.modelData.title
                                        elide: Text.ElideRight
                                        font: VornTokens.typography.body
                                        color: slot.modelData.destructive ? VornTokens.semantic.danger : VornTokens.semantic.textPrimary
                                        opacity: item.enabled ? 1 : 0.45
                                    }
                                    VornSymbol {
                                        visible: slot.modelData.checked === true
                                        symbol: "checkmark"
                                        size: 11
                                        color: VornTokens.semantic.textPrimary
                                    }
                                }
                            }
                            onClicked: {
                                menu.close()
                                menu.triggered(slot.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
