import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// The entries of a menu, as VornMenu and VornMenuWindow draw them: `entries` is a list of
// {title, checked, divider, destructive, enabled}; a divider draws a line and nothing else; a
// checked entry carries a check mark; a destructive one is drawn in the danger colour. A click on
// an entry signals its index. Taller entries than the frame scroll.
Flickable {
    id: entriesView

    property var entries: []
    signal chosen(int index)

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
        Repeater {
            model: entriesView.entries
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
                        onClicked: entriesView.chosen(slot.index)
                    }
                }
            }
        }
    }
}
