import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The General page, the window's home: today's usage and the speech model in four cards (one
// row from 720 wide, else two), then starting at login and the recording overlay. Every change
// goes through the page's model; the cards lead to Insights and Models.
Item {
    id: generalPage

    required property var section
    // The page's model (an OverviewScreen); without one the page shows only its frame.
    property QtObject page: null
    // False while the window cannot be seen: the pill's preview stops.
    property bool onScreen: true

    objectName: "sectionPage-General"

    Component.onCompleted: if (page) page.appeared()

    component UsageButton: VornPressButton {
        id: usage
        // One of the page model's cards; the empty card until it is given.
        property var card: ({ name: "", title: "", systemImage: "circle", hue: "blueBright", figure: "", unit: "",
                              spokenValue: "", caption: "", series: [] })
        objectName: "usageCard-" + card.name
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        cornerRadius: 14
        text: card.title
        Accessible.description: card.spokenValue
        VornToolTip.text: generalPage.page.activityTooltip
        VornToolTip.visible: usage.hovered
        VornToolTip.delay: 600
        onClicked: generalPage.page.openInsights()
        contentItem: InsightsMetricCard {
            title: usage.card.title
            systemImage: usage.card.systemImage
            hue: VornTokens.insights[usage.card.hue]
            figure: usage.card.figure
            unit: usage.card.unit
            spokenValue: usage.card.spokenValue
            caption: usage.card.caption
            series: usage.card.series
        }
    }
    component ModelButton: VornPressButton {
        id: modelButton
        objectName: "modelCard"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        cornerRadius: 14
        text: qsTr("Speech model")
        Accessible.description: generalPage.page.modelName
        onClicked: generalPage.page.openModels()
        contentItem: HomeModelCard { modelName: generalPage.page.modelName }
    }
    component RowDivider: VornPanelDivider { Layout.leftMargin: 16; Layout.rightMargin: 16 }

    VornScreen {
        icon: generalPage.section.drawnSymbol
        title: generalPage.section.name
        subtitle: qsTr("Today at a glance, plus launch and the recording HUD.")
        pageIcon: generalPage.section.pageIcon
        hue: VornTokens.insights.blueBright

        Loader {
            Layout.fillWidth: true
            active: generalPage.page !== null
            sourceComponent: ColumnLayout {
                id: content
                readonly property QtObject page: generalPage.page
                readonly property QtObject settings: page.settings
                readonly property bool twoRows: page.usesTwoRows(width)
                readonly property bool floatingPanel: settings.recordingHUDStyle === "floatingPanel"
                spacing: 16

                // The usage row: words, dictations, streak and the model, or two rows of two.
                GridLayout {
                    objectName: "usageCards"
                    Layout.fillWidth: true
                    columns: content.twoRows ? 2 : 4
                    columnSpacing: 16
                    rowSpacing: 16
                    UsageButton { card: content.page.cards[0] }
                    UsageButton { card: content.page.cards[1] }
                    UsageButton { card: content.page.cards[2] }
                    ModelButton {}
                }

                FlatCard {
                    objectName: "startupCard"
                    title: qsTr("Startup")
                    subtitle: qsTr("How Pellumar starts.")
                    showsSubtitle: false
                    padding: 0
                    VornRow {
                        title: qsTr("Launch at login")
                        VornSwitch {
                            id: launchSwitch
                            objectName: "launchAtLogin"
                            label: qsTr("Launch at login")
                            checked: content.settings.launchAtLoginEnabled
                            onToggled: {
                                content.settings.setLaunchAtLogin(checked);
                                checked = Qt.binding(function() { return content.settings.launchAtLoginEnabled });
                            }
                        }
                    }
                    VornBanner {
                        objectName: "launchAtLoginError"
                        visible: content.settings.launchAtLoginError.length > 0
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.bottomMargin: 16
                        kind: "danger"
                        icon: "exclamationmark.triangle"
                        text: content.settings.launchAtLoginError
                    }
                }

                FlatCard {
                    objectName: "recordingHUDCard"
                    title: qsTr("Recording HUD")
                    subtitle: qsTr("Choose where the live transcript appears while you speak.")
                    showsSubtitle: false
                    padding: 0
                    RecordingHUDPicker {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        settings: content.settings
                        previewHeight: 132
                    }
                    RowDivider {}
                    VornRow {
                        title: qsTr("Live transcript")
                        subtitle: qsTr("On-device preview next to the bars. The pill grows with the words. Stop still decodes the whole clip for paste.")
                        showsSubtitle: false
                        VornSwitch {
                            id: liveTranscriptSwitch
                            objectName: "liveTranscript"
                            label: qsTr("Live transcript")
                            checked: content.settings.livePreviewEnabled
                            enabled: content.page.liveTranscriptSwitchEnabled
                            VornToolTip.text: content.page.liveTranscriptTooltip
                            VornToolTip.visible: liveTranscriptSwitch.hovered
                            onToggled: {
                                content.page.setLiveTranscript(checked);
                                checked = Qt.binding(function() { return content.settings.livePreviewEnabled });
                            }
                        }
                    }
                    RowDivider {}
                    VornRow {
                        objectName: "nemotronStreamingRow"
                        title: qsTr("Stream with Nemotron 3.5")
                        subtitle: content.page.nemotronStreamingDetail
                        VornSwitch {
                            objectName: "nemotronStreaming"
                            label: qsTr("Stream with Nemotron 3.5")
                            checked: content.settings.nemotronStreamingPreviewEnabled
                            enabled: content.page.nemotronStreamingAvailable
                            onToggled: {
                                content.page.setNemotronStreaming(checked);
                                checked = Qt.binding(function() { return content.settings.nemotronStreamingPreviewEnabled });
                            }
                        }
                    }
                    RowDivider {}
                    VornRow {
                        title: qsTr("Last dictation at the top of the screen")
                        subtitle: content.settings.notchPeekInformation
                        showsSubtitle: false
                        VornSwitch {
                            objectName: "notchPeek"
                            label: qsTr("Last dictation at the top of the screen")
                            checked: content.settings.notchPeekEnabled
                            enabled: content.settings.notchPeekAvailable
                        }
                    }
                    RowDivider { visible: content.floatingPanel }
                    VornRow {
                        visible: content.floatingPanel
                        title: qsTr("Position")
                        VornMenuPicker {
                            objectName: "hudPosition"
                            label: qsTr("Position")
                            minWidth: 140
                            flat: true
                            options: content.page.positions.map(function(p) { return p.name })
                            selection: content.settings.recordingHUDPosition
                            title: function(name) {
                                var all = content.page.positions;
                                for (var i = 0; i < all.length; ++i) if (all[i].name === name) return all[i].displayName;
                                return name;
                            }
                            onPicked: function(option) { content.page.choosePosition(option) }
                        }
                    }
                    RowDivider { visible: content.floatingPanel }
                    // Loaded by its address: the preview draws with the overlay's items, which only
                    // the windows that show them import.
                    Loader {
                        objectName: "pillSizeLoader"
                        Layout.fillWidth: true
                        active: content.floatingPanel
                        visible: active
                        Component.onCompleted: setSource("qrc:/qt/qml/Pellumar/Settings/settings/PillSizeSection.qml",
                                                         { model: content.page.pillSize })
                        onLoaded: item.onScreen = Qt.binding(function() { return generalPage.onScreen })
                    }
                }
            }
        }
    }
}
