import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The Insights page: the chart-style switch, Privacy and Share in the header, the range picker
// under it, then, in the scrolling column, the error banner when the last refresh failed, the
// recap, the four metric cards (one row from 720 wide, else two), the usage chart, then the
// streak, when, records, milestone and fixes cards in pairs. Every text and position comes from
// the page's model.
Item {
    id: insightsPage

    required property var section
    // The page's model (an InsightsScreen); without one the page shows only its frame.
    property QtObject page: null

    objectName: "sectionPage-Insights"

    Component.onCompleted: if (page) page.appeared()
    Component.onDestruction: if (page) page.disappeared()

    Binding {
        target: insightsPage.page
        when: insightsPage.page !== null
        property: "darkAppearance"
        value: VornTokens.dark
    }

    Connections {
        target: insightsPage.page
        function onRangeChanged() { rangePicker.selection = insightsPage.page.range }
    }

    Loader {
        active: insightsPage.page !== null && insightsPage.page.privacySheet !== null
        sourceComponent: InsightsPrivacySheet { page: insightsPage.page }
    }

    VornScreen {
        id: screen
        icon: insightsPage.section.drawnSymbol
        title: qsTr("Insights")
        subtitle: qsTr("Calculated on this computer from your saved history.")
        pageIcon: insightsPage.section.pageIcon
        hue: VornTokens.insights.blueBright

        accessory: [
            Row {
                spacing: 8
                visible: insightsPage.page !== null
                InsightsChartStyleToggle {
                    objectName: "chartStyleToggle"
                    anchors.verticalCenter: parent.verticalCenter
                    selection: insightsPage.page ? insightsPage.page.chartStyle : "line"
                    onChosen: (style) => insightsPage.page.chooseChartStyle(style)
                }
                VornSecondaryButton {
                    objectName: "privacyButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Privacy")
                    systemImage: "hand.raised"
                    faceHeight: 40
                    onClicked: insightsPage.page.showsPrivacy = true
                }
                VornSecondaryButton {
                    id: shareButton
                    objectName: "shareButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Share")
                    systemImage: "square.and.arrow.up"
                    faceHeight: 40
                    VornToolTip.text: qsTr("Share highlights")
                    VornToolTip.visible: shareButton.hovered
                    VornToolTip.delay: 600
                    onClicked: insightsPage.page.showsShareCard = true
                }
            }
        ]
        tabs: [
            VornTabStrip {
                id: rangePicker
                objectName: "rangePicker"
                visible: insightsPage.page !== null
                width: screen.width - 48
                fillsWidth: true
                items: insightsPage.page ? insightsPage.page.ranges : []
                // A press writes the selection; the model's range is written back whenever it changes.
                selection: insightsPage.page ? insightsPage.page.range : ""
                selectionTint: VornTokens.semantic.accentFill
                Accessible.name: qsTr("Date range")
                onSelectionChanged: if (insightsPage.page && selection !== insightsPage.page.range) insightsPage.page.selectRange(selection)
            }
        ]

        Loader {
            Layout.fillWidth: true
            Layout.bottomMargin: 40
            active: insightsPage.page !== null
            sourceComponent: ColumnLayout {
                id: content
                readonly property QtObject page: insightsPage.page
                spacing: 16
                onWidthChanged: if (width > 0) page.contentWidth = width
                Connections {
                    target: content.page
                    function onMetricChanged() { metricStrip.selection = content.page.metric }
                }

                VornBanner {
                    objectName: "insightsError"
                    Layout.fillWidth: true
                    visible: content.page.errorMessage !== ""
                    kind: "danger"
                    icon: "exclamationmark.triangle"
                    text: content.page.errorMessage
                }
                InsightsRecapBanner {
                    objectName: "recapBanner"
                    Layout.fillWidth: true
                    visible: content.page.hasRecap
                    headline: content.page.recapHeadline
                    headlineStyled: content.page.recapHeadlineStyled
                    detail: content.page.recapDetail
                }
                GridLayout {
                    objectName: "metricCards"
                    Layout.fillWidth: true
                    columns: content.page.metricCardsInOneRow ? 4 : 2
                    rowSpacing: 16
                    columnSpacing: 16
                    LayoutRepeater {
                        model: content.page.metricCards
                        InsightsMetricCard {
                            required property var modelData
                            objectName: "metricCard-" + modelData.name
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            title: modelData.title
                            systemImage: modelData.systemImage
                            hue: VornTokens.insights[modelData.hue]
                            figureParts: modelData.figureParts
                            spokenValue: modelData.accessibleValue
                            caption: modelData.caption
                            deltaLook: modelData.deltaLook === undefined ? null : modelData.deltaLook
                            deltaTooltip: modelData.deltaTooltip
                            series: modelData.series
                            drawing: content.page
                            chartStyle: content.page.chartStyle
                            joinsGaps: modelData.joinsGaps
                        }
                    }
                }
                InsightsPanel {
                    objectName: "usageCard"
                    Layout.fillWidth: true
                    title: content.page.usage.title
                    systemImage: "chart.bar.fill"
                    hue: VornTokens.insights.blueBright
                    subtitle: content.page.usage.subtitle
                    trailing: [
                        VornTabStrip {
                            id: metricStrip
                            objectName: "chartMetric"
                            items: content.page.usage.metrics
                            selection: content.page.metric
                            selectionTint: VornTokens.semantic.accentFill
                            Accessible.name: qsTr("Chart metric")
                            onSelectionChanged: if (selection !== content.page.metric) content.page.chooseMetric(selection)
                        }
                    ]
                    InsightsUsageChart {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 200
                        page: content.page
                    }
                }
                // Where the user dictates leads this pair (share 1.35); the streak follows it.
                InsightsCardPair {
                    id: breakdownStreakPair
                    objectName: "breakdownStreakPair"
                    page: content.page
                    leadingShare: 1.35
                    InsightsBreakdownCard {
                        page: content.page
                        Layout.fillWidth: !breakdownStreakPair.sideBySide
                        Layout.preferredWidth: breakdownStreakPair.sideBySide ? breakdownStreakPair.leadingWidth : -1
                        Layout.fillHeight: true
                    }
                    InsightsStreakCard { page: content.page; Layout.fillWidth: true; Layout.fillHeight: true }
                }
                InsightsCardPair {
                    id: whenRecordsPair
                    objectName: "whenRecordsPair"
                    page: content.page
                    InsightsWhenCard {
                        page: content.page
                        Layout.fillWidth: !whenRecordsPair.sideBySide
                        Layout.preferredWidth: whenRecordsPair.sideBySide ? whenRecordsPair.leadingWidth : -1
                        Layout.fillHeight: true
                    }
                    InsightsRecordsCard { page: content.page; Layout.fillWidth: true; Layout.fillHeight: true }
                }
                InsightsCardPair {
                    id: milestoneFixesPair
                    objectName: "milestoneFixesPair"
                    page: content.page
                    InsightsMilestoneCard {
                        page: content.page
                        Layout.fillWidth: !milestoneFixesPair.sideBySide
                        Layout.preferredWidth: milestoneFixesPair.sideBySide ? milestoneFixesPair.leadingWidth : -1
                        Layout.fillHeight: true
                    }
                    InsightsFixesCard { page: content.page; Layout.fillWidth: true; Layout.fillHeight: true }
                }
            }
        }
    }

    Loader {
        active: insightsPage.page !== null && insightsPage.page.shareSheet !== null
        sourceComponent: ShareHighlightSheet {
            page: insightsPage.page
            share: insightsPage.page.shareSheet
        }
    }
}
