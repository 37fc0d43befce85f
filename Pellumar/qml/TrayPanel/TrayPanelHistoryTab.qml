import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Layouts
import Pellumar.Design

// The History tab: the words of the last fourteen days, the search and the two-click
// "Clear all", and one card per recent dictation (or the message that replaces the list).
// What it shows and decides comes from `history`, the tab's view model, over the panel's `model`.
ColumnLayout {
    id: tab

    property QtObject model
    property QtObject history

    spacing: 12

    // The fortnight's card.
    Item {
        objectName: "daysCard"
        Layout.fillWidth: true
        implicitHeight: daysColumn.implicitHeight + 28

        TrayPanelCardBackground { anchors.fill: parent }
        ColumnLayout {
            id: daysColumn
            anchors.fill: parent
            anchors.margins: 14
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                Text {
                    text: qsTr("LAST 14 DAYS")
                    font.family: VornTokens.typography.eyebrow.family
                    font.pixelSize: VornTokens.typography.eyebrow.pixelSize
                    font.weight: VornTokens.typography.eyebrow.weight
                    font.letterSpacing: 1.1
                    color: VornTokens.semantic.textTertiary
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "weeklyWords"
                    text: tab.history ? tab.history.weeklyWordsTitle : ""
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: VornTokens.semantic.textSecondary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Accessible.role: Accessible.Chart
                Accessible.name: qsTr("Words per day, last 14 days")
                Accessible.description: tab.history ? tab.history.weeklyWordsSpoken : ""
                readonly property var days: tab.history ? tab.history.chartDays : []

                TrayPanelSparkline {
                    objectName: "sparkline"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 64
                    days: parent.days
                    lineStyle: tab.history ? tab.history.chartStyle === "line" : false
                    hue: VornTokens.insights.blueBright
                }
                Row {
                    Layout.fillWidth: true
                    Repeater {
                        model: parent.parent.days
                        Item {
                            id: tipHolder
                            required property var modelData
                            width: parent.width / Math.max(1, parent.parent.days.length)
                            height: letter.implicitHeight
                            Text {
                                id: letter
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: parent.modelData.letter
                                font.pixelSize: 10
                                font.weight: Font.DemiBold
                                color: VornTokens.semantic.textTertiary
                            }
                            MouseArea {
                                id: hover
                                anchors.fill: parent
                                hoverEnabled: true
                                acceptedButtons: Qt.NoButton
                            }
                            VornToolTip.text: tipHolder.modelData.tooltip
                            VornToolTip.visible: hover.containsMouse
                            VornToolTip.delay: 400
                        }
                    }
                }
            }
        }
    }

    // The search and "Clear all".
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        VornSearchField {
            id: search
            objectName: "historySearch"
            placeholder: qsTr("Search history")
            text: tab.model ? tab.model.searchText : ""
            onTextChanged: if (tab.model && tab.model.searchText !== text) tab.model.searchText = text
        }
        VornPressButton {
            id: clearAll
            objectName: "clearAllButton"
            readonly property bool confirming: tab.history ? tab.history.confirmingClear : false
            enabled: tab.history ? tab.history.clearEnabled : false
            implicitHeight: 44
            implicitWidth: clearLabel.implicitWidth + 28
            cornerRadius: 8
            text: confirming ? qsTr("Delete all?") : qsTr("Clear all")
            VornToolTip.text: qsTr("Deletes every saved dictation and its Insights stats. Recordings waiting to be tried again stay.")
            VornToolTip.visible: clearAll.hovered
            VornToolTip.delay: 500
            onClicked: tab.history.clickClearAll()
            background: Rectangle {
                radius: 8
                color: clearAll.confirming ? VornTokens.semantic.dangerFill : VornTokens.semantic.surfaceRaised
                border.width: 1
                border.color: clearAll.confirming ? "transparent" : VornTokens.semantic.borderStrong
                Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
            }
            contentItem: Text {
                id: clearLabel
                text: clearAll.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: clearAll.confirming ? VornTokens.semantic.textOnDanger : VornTokens.semantic.textPrimary
            }
        }
    }

    Text {
        objectName: "clearWarning"
        Layout.fillWidth: true
        visible: opacity > 0
        opacity: clearAll.confirming ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        text: qsTr("Deletes every saved dictation and its Insights stats. Recordings waiting to be tried again stay.")
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: VornTokens.semantic.danger
    }

    // The list, or the message that stands for it.
    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        readonly property string state_: tab.history ? tab.history.listState : "empty"

        ColumnLayout {
            objectName: "emptyState"
            visible: parent.state_ !== "list"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 40
            spacing: 4
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: tab.history ? tab.history.emptyTitle : ""
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: tab.history ? tab.history.emptyMessage : ""
                font.pixelSize: 12
                color: VornTokens.semantic.textTertiary
            }
        }

        // The view stays while the cards are rebuilt, so expanding one keeps the scroll place.
        Flickable {
            id: list
            objectName: "recordList"
            visible: parent.state_ === "list"
            anchors.fill: parent
            clip: true
            contentHeight: cardColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: cardColumn
                width: list.width
                spacing: 8
                Repeater {
                    model: tab.history ? tab.history.cards : []
                    TrayPanelRecordCard {
                        required property var modelData
                        width: cardColumn.width
                        card: modelData
                        history: tab.history
                    }
                }
            }
        }
    }
}
