import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The tray panel's root view: a rounded card of 352 × 474 with the tab switcher and the settings
// button above the selected tab. Built anew on every show; the model keeps the selected tab.
// Recordings dropped on it go to file transcription.
Item {
    id: root

    required property QtObject model
    required property QtObject panel
    required property QtObject nowTab
    required property QtObject historyTab
    readonly property var tabs: ["Now", "History"]

    width: 352
    height: 474
    focus: true
    Keys.onEscapePressed: panel.close()

    // A menu that had the keyboard gives it to nobody when it closes, and a card's button that had
    // it can go with its card: the panel takes it back, so that Escape still closes it.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const window = root.Window.window
            if (window && (!window.activeFocusItem || window.activeFocusItem === window.contentItem)) root.forceActiveFocus()
        }
    }

    TrayPanelActions {
        id: panelActions
        panel: root.panel
    }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: root.panel.cornerRadius
        color: VornTokens.insights.canvas
        border.width: 1
        border.color: dropArea.containsDrag ? VornTokens.semantic.accent : VornTokens.flat.groupBorder
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            Rectangle {
                radius: 10
                color: VornTokens.flat.groupFill
                implicitWidth: tabRow.implicitWidth + 6
                implicitHeight: tabRow.implicitHeight + 6
                Accessible.role: Accessible.PageTabList

                Row {
                    id: tabRow
                    x: 3
                    y: 3
                    spacing: 2
                    Repeater {
                        model: root.tabs
                        AbstractButton {
                            id: tabButton
                            required property string modelData
                            readonly property bool selected: root.model.tab === modelData
                            width: 76
                            height: 30
                            Accessible.role: Accessible.PageTab
                            Accessible.name: label.text
                            Accessible.selected: selected
                            onClicked: root.model.tab = modelData
                            background: Item {
                                Rectangle {
                                    visible: tabButton.selected
                                    anchors.fill: parent
                                    anchors.topMargin: 1
                                    anchors.bottomMargin: -1
                                    radius: 8
                                    color: Qt.rgba(0, 0, 0, 0.12)
                                }
                                Rectangle {
                                    visible: tabButton.selected
                                    anchors.fill: parent
                                    radius: 8
                                    color: VornTokens.flat.groupFill
                                }
                                VornFocusRing { shown: tabButton.visualFocus; cornerRadius: 8 }
                            }
                            contentItem: Text {
                                id: label
                                text: tabButton.modelData === "Now" ? qsTr("Now") : qsTr("History")
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                color: tabButton.selected ? VornTokens.semantic.textPrimary : VornTokens.semantic.textSecondary
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }

            Item { Layout.fillWidth: true }

            AbstractButton {
                id: settingsButton
                implicitWidth: 34
                implicitHeight: 34
                Accessible.name: qsTr("Open Pellumar settings")
                VornToolTip.text: qsTr("Open Pellumar")
                VornToolTip.visible: settingsButton.hovered
                onClicked: panelActions.openSettings()
                contentItem: VornSidebarIcon {
                    icon: "settings"
                    fallbackSymbol: "gearshape"
                    size: 34
                }
                background: Item {
                    VornFocusRing { shown: settingsButton.visualFocus; cornerRadius: 8 }
                }
            }
        }

        // Only the selected tab is built; the other's view state goes with it.
        Loader {
            objectName: "tabContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: root.model.tab === "Now" ? nowContent : historyContent
        }
    }

    Component {
        id: nowContent
        Item {
            TrayPanelNowTab {
                anchors.left: parent.left
                anchors.right: parent.right
                now: root.nowTab
                actions: panelActions
            }
        }
    }
    Component {
        id: historyContent
        TrayPanelHistoryTab {
            model: root.model
            history: root.historyTab
        }
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: (drag) => { drag.accepted = root.panel.acceptsRecordings(drag.urls) }
        onDropped: (drop) => {
            if (root.panel.dropRecordings(drop.urls)) drop.acceptProposedAction()
            else drop.accepted = false
        }
    }
}
