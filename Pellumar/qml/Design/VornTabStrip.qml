import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Pellumar.Design

// A row of tabs on a sunken track; the selected tab sits on a raised pill that glides to the
// newly chosen tab (it appears in place under reduce motion). `items`: a list of
// { tab, title, icon, badge }; `selection` is written when a tab is pressed.
Item {
    id: strip

    property var items: []
    property var selection
    // A filled selection, its label in white: the accent fill, on which white reads.
    property var selectionTint: undefined
    property real minimumItemWidth: 0
    property bool fillsWidth: false
    readonly property bool hasTint: selectionTint !== undefined && selectionTint !== null
    readonly property int selectedIndex: {
        for (let i = 0; i < items.length; ++i) if (items[i].tab === selection) return i
        return -1
    }

    Layout.fillWidth: fillsWidth
    implicitWidth: row.implicitWidth + 8
    implicitHeight: Math.max(44, row.implicitHeight + 8)
    Accessible.role: Accessible.PageTabList

    Rectangle {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: strip.fillsWidth ? strip.width : row.implicitWidth + 8
        height: row.implicitHeight + 8
        radius: 8
        color: VornTokens.semantic.surfaceSunken

        Rectangle {
            id: pill
            objectName: "tabStripSelection"
            // Read again as the repeater makes its items: a page built a little each frame has
            // its tabs after their count.
            readonly property Item target: repeater.built > 0 && strip.selectedIndex >= 0 ? repeater.itemAt(strip.selectedIndex) : null
            visible: target !== null
            x: target ? target.x + 4 : 0
            y: 4
            width: target ? target.width : 0
            height: target ? target.height : 0
            radius: 8
            color: strip.hasTint ? strip.selectionTint : VornTokens.semantic.surfaceRaised
            border.width: strip.hasTint ? 1 : 0
            border.color: VornTokens.semantic.borderStrong
            Behavior on x { enabled: !VornTokens.reduceMotion; NumberAnimation { duration: VornTokens.glideDuration; easing: VornTokens.controlEasing } }
            Behavior on width { enabled: !VornTokens.reduceMotion; NumberAnimation { duration: VornTokens.glideDuration; easing: VornTokens.controlEasing } }
            // Its shadow: black at 12 %, one below.
            Rectangle { z: -1; anchors.fill: parent; anchors.topMargin: 1; anchors.bottomMargin: -1; radius: 8; color: Qt.rgba(0, 0, 0, 0.12) }
        }

        RowLayout {
            id: row
            x: 4
            y: 4
            width: strip.fillsWidth ? parent.width - 8 : implicitWidth
            spacing: 0
            LayoutRepeater {
                id: repeater
                // The tabs made so far.
                property int built: 0
                onItemAdded: built += 1
                onItemRemoved: built -= 1
                model: strip.items
                delegate: T.AbstractButton {
                    id: item
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === strip.selectedIndex
                    Layout.fillWidth: strip.fillsWidth
                    Layout.minimumWidth: strip.minimumItemWidth
                    implicitWidth: Math.max(strip.minimumItemWidth, label.implicitWidth + 28)
                    implicitHeight: strip.fillsWidth ? 36 : 32
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.title
                    Accessible.selected: selected
                    onClicked: strip.selection = modelData.tab

                    contentItem: Item {
                        RowLayout {
                            id: label
                            anchors.centerIn: parent
                            spacing: 6
                            readonly property color ink: !item.selected ? VornTokens.semantic.textSecondary
                                                       : strip.hasTint ? VornTokens.semantic.textOnAccent : VornTokens.semantic.textPrimary
                            VornSymbol {
                                visible: (item.modelData.icon || "").length > 0
                                symbol: item.modelData.icon || "circle"
                                size: 12
                                color: label.ink
                            }
                            Text {
                                text: item.modelData.title
                                font: VornTokens.typography.button
                                color: label.ink
                            }
                            Rectangle {
                                visible: (item.modelData.badge || 0) >= 1
                                implicitWidth: Math.max(18, count.implicitWidth + 12)
                                implicitHeight: 18
                                radius: 9
                                color: item.selected ? Qt.rgba(VornTokens.semantic.accent.r, VornTokens.semantic.accent.g, VornTokens.semantic.accent.b, 0.22)
                                                     : VornTokens.semantic.surfaceRaised
                                Text {
                                    id: count
                                    anchors.centerIn: parent
                                    text: item.modelData.badge || 0
                                    font: VornTokens.typography.badge
                                    color: label.ink
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
