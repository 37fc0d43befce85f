import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.History

// The saved dictations of one tab (the whole history or the Recovery Inbox): until the user has
// answered whether to keep a history, only the consent card; then the Insights filter card, the
// search with the delete-all button, the error banner, and the loading line, the day groups with
// the selection bar, or the empty state. The confirmations and the spelling sheet hang off it.
ColumnLayout {
    id: historyPage

    required property QtObject page
    readonly property QtObject history: page.history

    objectName: "historyPage"
    Layout.fillWidth: true
    spacing: 24

    HistoryConsentCard {
        visible: historyPage.page.showsConsent
        page: historyPage.page
    }

    ColumnLayout {
        objectName: "historyMain"
        visible: !historyPage.page.showsConsent
        Layout.fillWidth: true
        spacing: 16

        HistoryCard {
            objectName: "insightsFilterCard"
            visible: historyPage.history.insightsFilterDescription.length > 0
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    VornSymbol { symbol: "chart.bar"; size: 14; color: VornTokens.semantic.textPrimary }
                    Text {
                        text: qsTr("From Insights")
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: VornTokens.semantic.textPrimary
                    }
                    Item { Layout.fillWidth: true }
                    VornPressButton {
                        cornerRadius: 4
                        implicitWidth: clearLabel.implicitWidth + 8
                        implicitHeight: clearLabel.implicitHeight + 4
                        text: qsTr("Clear filter")
                        Text {
                            id: clearLabel
                            anchors.centerIn: parent
                            text: qsTr("Clear filter")
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            // The amber itself is too faint as text on the light card.
                            color: VornTokens.readableInk(HistoryStyle.hue, VornTokens.insights.card)
                        }
                        onClicked: historyPage.page.clearInsightsFilter()
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: historyPage.history.insightsFilterDescription
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: VornTokens.semantic.textSecondary
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            VornSearchField {
                id: search
                objectName: "historySearch"
                Layout.fillWidth: true
                placeholder: qsTr("Search transcripts or apps…")
                text: historyPage.history.searchText
                onTextChanged: if (text !== historyPage.history.searchText) historyPage.page.setSearchText(text)
            }
            VornPressButton {
                objectName: "deleteAllButton"
                cornerRadius: 10
                implicitHeight: 44
                implicitWidth: deleteLabel.implicitWidth + 32
                enabled: historyPage.page.canDeleteAll
                text: historyPage.page.deleteAllTitle
                Rectangle { anchors.fill: parent; radius: 10; color: VornTokens.semantic.dangerFill }
                Row {
                    id: deleteLabel
                    anchors.centerIn: parent
                    spacing: 8
                    VornSymbol { anchors.verticalCenter: parent.verticalCenter; symbol: "trash"; size: 14; color: VornTokens.semantic.textOnAccent }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: historyPage.page.deleteAllTitle
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: VornTokens.semantic.textOnAccent
                    }
                }
                onClicked: historyPage.page.askDeleteAll()
            }
        }

        HistoryInfoBanner {
            objectName: "historyErrorBanner"
            visible: historyPage.history.errorMessage.length > 0
            text: historyPage.history.errorMessage
        }

        RowLayout {
            objectName: "historyLoading"
            visible: historyPage.page.content === "loading"
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 10
            VornSymbol {
                symbol: "progress.spinner"
                size: 16
                color: VornTokens.semantic.textSecondary
                RotationAnimator on rotation {
                    running: parent.visible && !VornTokens.reduceMotion
                    from: 0
                    to: 360
                    duration: 1000
                    loops: Animation.Infinite
                }
            }
            Text {
                text: qsTr("Loading saved dictations…")
                font: VornTokens.typography.body
                color: VornTokens.semantic.textSecondary
            }
            Item { Layout.fillWidth: true }
        }

        ColumnLayout {
            objectName: "historyGroups"
            visible: historyPage.page.content === "list"
            Layout.fillWidth: true
            spacing: 10
            LayoutRepeater {
                model: historyPage.page.content === "list" ? historyPage.page.groups : []
                delegate: ColumnLayout {
                    id: day
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: 10
                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        Layout.leftMargin: 4
                        Layout.rightMargin: 4
                        text: day.modelData.title
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: VornTokens.semantic.textPrimary
                        Accessible.role: Accessible.Heading
                    }
                    LayoutRepeater {
                        model: day.modelData.rows
                        delegate: HistoryRecordRow {
                            required property var modelData
                            row: modelData
                            page: historyPage.page
                        }
                    }
                }
            }
            HistorySelectionBar {
                visible: historyPage.page.selectionCount > 0
                page: historyPage.page
            }
        }

        HistoryEmptyState {
            visible: historyPage.page.content === "empty"
            state: historyPage.page.emptyState
        }
    }

    HistoryAlert {
        id: alert
        title: historyPage.page.alertTitle
        message: historyPage.page.alertMessage
        onConfirmed: historyPage.page.confirmAlert()
        onCancelled: historyPage.page.dismissAlert()
    }
    SpellingCorrectionSheet {
        id: sheet
        page: historyPage.page
    }
    Connections {
        target: historyPage.page
        function onPageChanged() { historyPage.syncPopups() }
        function onSpellingChanged() { historyPage.syncPopups() }
    }
    function syncPopups() {
        if (page.showsAlert && !alert.opened) alert.open();
        else if (!page.showsAlert && alert.opened) { alert.answered = true; alert.close(); }
        if (page.spellingOpen && !sheet.opened) sheet.open();
        else if (!page.spellingOpen && sheet.opened) sheet.close();
    }
    Component.onCompleted: syncPopups()
}
