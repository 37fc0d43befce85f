import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.History

// The recordings of the archive: a row per recording with play, reveal, its menu and its check
// box; the action bar for the selection and the export when there are recordings; a hint when
// there are none. Deletions only ask: the page shows the confirmation.
ColumnLayout {
    id: section

    required property QtObject page

    objectName: "audioRecordings"
    Layout.fillWidth: true
    spacing: 8

    // A label button of a row: a symbol and a word on a rounded fill with a faint border.
    component RowButton: VornPressButton {
        id: button
        property string symbol: ""
        property string title: ""
        property color fill: VornTokens.flat.buttonFill
        implicitHeight: 32
        implicitWidth: label.implicitWidth + 24
        cornerRadius: 8
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: button.fill
            border.width: 1
            border.color: VornTokens.semantic.borderStrong
            opacity: button.down ? 0.8 : 1
        }
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 6
            VornSymbol { anchors.verticalCenter: parent.verticalCenter; symbol: button.symbol; size: 13; color: VornTokens.semantic.textPrimary }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.title
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
            }
        }
    }

    Text {
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        text: qsTr("Recordings")
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: VornTokens.semantic.textPrimary
        Accessible.role: Accessible.Heading
    }

    HistoryCard {
        ColumnLayout {
            objectName: "audioEmpty"
            visible: !section.page.hasRecords
            Layout.fillWidth: true
            spacing: 10
            Text {
                text: qsTr("No recordings yet")
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: VornTokens.semantic.textPrimary
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("New dictations will be archived from now on.")
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: VornTokens.semantic.textSecondary
            }
        }
        ColumnLayout {
            objectName: "audioRows"
            visible: section.page.hasRecords
            Layout.fillWidth: true
            spacing: 10
            LayoutRepeater {
                model: section.page.rows
                // On a narrow page the actions move below the recording's name.
                delegate: GridLayout {
                    id: row
                    required property var modelData
                    objectName: "audioRow"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    columns: width >= 560 ? 2 : 1
                    columnSpacing: 12
                    rowSpacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        Item {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            Accessible.ignored: true
                            VornApplicationIcon {
                                id: ownIcon
                                anchors.fill: parent
                                source: row.modelData.appIconSource
                                iconName: row.modelData.appIconName
                            }
                            Rectangle {
                                anchors.fill: parent
                                visible: !ownIcon.ready
                                radius: 10
                                color: HistoryStyle.hueAt(0.105)
                                VornSymbol { anchors.centerIn: parent; symbol: "waveform"; size: 16; color: HistoryStyle.hue }
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 0
                            Layout.minimumWidth: 72
                            spacing: 3
                            Text {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 0
                                text: row.modelData.title
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                color: VornTokens.semantic.textPrimary
                            }
                            Text {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 0
                                text: row.modelData.subtitle
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 12
                                color: VornTokens.semantic.textSecondary
                            }
                        }
                    }
                    RowLayout {
                        Layout.leftMargin: row.columns === 2 ? 12 : 0
                        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                        spacing: 8
                        HistoryChip {
                            Text {
                                text: row.modelData.duration
                                font.pixelSize: 12
                                font.weight: Font.Medium
                                font.family: "monospace"
                                color: VornTokens.semantic.textPrimary
                            }
                        }
                        RowButton {
                            objectName: "playButton"
                            symbol: row.modelData.playSymbol
                            title: row.modelData.playTitle
                            text: row.modelData.playLabel
                            fill: HistoryStyle.hueAt(0.35)
                            onClicked: section.page.togglePlayback(row.modelData.id)
                        }
                        RowButton {
                            objectName: "revealButton"
                            symbol: "folder"
                            title: qsTr("Reveal")
                            text: qsTr("Reveal recording in Files")
                            onClicked: section.page.reveal(row.modelData.id)
                        }
                        HistoryEllipsisMenu {
                            objectName: "recordingMenu"
                            label: qsTr("More actions for this recording")
                            items: function() { return section.page.menuEntries(row.modelData.id) }
                            onPicked: (path) => section.page.pickMenuEntry(path)
                        }
                        HistoryCheckbox {
                            objectName: "recordingCheckbox"
                            isOn: row.modelData.selected
                            label: row.modelData.checkboxLabel
                            onClicked: section.page.toggleSelection(row.modelData.id)
                        }
                    }
                }
            }
        }
    }

    // The selection and the export; the buttons wrap onto a second row when the page is narrow.
    ColumnLayout {
        objectName: "audioActionBar"
        visible: section.page.hasRecords
        Layout.fillWidth: true
        spacing: 10
        readonly property bool oneRow: width >= selectionButtons.implicitWidth + destructiveButtons.implicitWidth + 8
        GridLayout {
            Layout.fillWidth: true
            columns: parent.oneRow ? 3 : 1
            columnSpacing: 8
            rowSpacing: 8
            RowLayout {
                id: selectionButtons
                spacing: 8
                HistoryActionButton { objectName: "selectAllButton"; text: qsTr("Select all"); onClicked: section.page.selectAll() }
                HistoryActionButton {
                    objectName: "clearButton"
                    text: qsTr("Clear")
                    enabled: section.page.canClear
                    onClicked: section.page.clearSelection()
                }
            }
            Item { visible: parent.columns === 3; Layout.fillWidth: true; Layout.minimumWidth: 8 }
            RowLayout {
                id: destructiveButtons
                spacing: 8
                HistoryActionButton {
                    objectName: "deleteSelectedButton"
                    text: qsTr("Delete")
                    kind: "danger"
                    enabled: section.page.canDeleteSelected
                    onClicked: section.page.askDeleteSelected()
                }
                HistoryActionButton {
                    objectName: "deleteAllButton"
                    text: qsTr("Delete all")
                    kind: "danger"
                    enabled: section.page.hasRecords
                    onClicked: section.page.askDeleteAll()
                }
                HistoryActionButton {
                    objectName: "exportButton"
                    text: section.page.exportTitle
                    kind: "accent"
                    enabled: section.page.hasRecords
                    onClicked: section.page.exportRecordings()
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            VornSwitch {
                objectName: "includeTranscriptsSwitch"
                label: qsTr("Include transcripts in export")
                checked: section.page.audio.includeTranscriptsInExport
                onToggled: section.page.setIncludeTranscripts(checked)
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Include transcripts in export")
                font.pixelSize: 12
                color: VornTokens.semantic.textPrimary
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Exports contain the audio files and a metadata manifest. Transcript text is left out unless you turn it on above.")
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: VornTokens.semantic.textSecondary
        }
    }
}
