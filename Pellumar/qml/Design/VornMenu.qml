import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// A pop-up menu of actions, opened from whatever control owns it. `entries` is a list of
// {title, checked, divider, destructive, enabled}: a divider draws a line and nothing else; a
// checked entry carries a check mark; a destructive one is drawn in the danger colour. Choosing
// an entry closes the menu and signals its index. It opens below its parent, or above it when
// the window has no room below.
Popup {
    id: menu

    property var entries: []
    property real minWidth: 180
    signal triggered(int index)

    readonly property real spaceBelow: parent && parent.Window.window
                                       ? parent.Window.window.height - parent.mapToItem(null, 0, parent.height).y - 8 : 1e6
    y: implicitHeight + 4 <= spaceBelow ? parent.height + 4 : -implicitHeight - 4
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
    contentItem: ColumnLayout {
        id: column
        spacing: 0
        Repeater {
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
