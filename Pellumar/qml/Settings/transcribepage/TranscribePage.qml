import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design
import Pellumar.Settings

// The Transcribe page: the error banner, the drop zone, the queue, the selected transcript, the
// recording settings and the saved transcripts, then the footer. Recordings may be dropped
// anywhere on the page. Everything it shows and does goes through the page model
// (TranscribeScreen) over the one file-transcription coordinator.
Item {
    id: transcribePage

    required property var section
    // The page model; none shows the frame alone.
    property QtObject page: null
    // The command-line tool section's model (CommandLineToolSection); none hides the section.
    property QtObject commandLineTool: null
    readonly property color hue: VornTokens.insights.green
    readonly property bool dropTargeted: drops.containsDrag

    objectName: "sectionPage-Transcribe"
    Component.onCompleted: if (page) page.pageShown()

    VornScreen {
        id: screen
        icon: "waveform"
        title: qsTr("Transcribe")
        subtitle: qsTr("Turn a recording into text on this computer.")
        hue: transcribePage.hue
        pageIcon: transcribePage.section ? transcribePage.section.pageIcon : ""

        VornBanner {
            objectName: "transcribeErrorBanner"
            visible: transcribePage.page !== null && transcribePage.page.hasError
            Layout.fillWidth: true
            kind: "danger"
            icon: "exclamationmark.triangle.fill"
            text: transcribePage.page ? transcribePage.page.errorMessage : ""
            actionTitle: qsTr("Dismiss")
            action: function() { transcribePage.page.dismissError() }
        }

        TranscribeDropZone {
            objectName: "transcribeDropZone"
            visible: transcribePage.page !== null
            Layout.fillWidth: true
            hue: transcribePage.hue
            targeted: transcribePage.dropTargeted
            onChooseFiles: transcribePage.page.chooseFiles()
        }

        FlatCard {
            objectName: "transcribeQueueCard"
            visible: transcribePage.page !== null && transcribePage.page.jobs.length > 0
            title: qsTr("Queue")
            subtitle: qsTr("One recording at a time. Dictation always goes first.")
            showsSubtitle: false
            padding: 16

            // A positioner rather than a layout: rows come and go as jobs do, and a layout of
            // this Qt can still hold a row that was just destroyed.
            Column {
                id: queueRows
                Layout.fillWidth: true
                // The rows take the card's width rather than the column's: a column sizes itself
                // from its rows, and a layout gives a column of no size no width, so rows sized
                // from it would start at none, unplaced, whenever the page is built over a queue
                // that is already there.
                readonly property real rowWidth: parent ? parent.width : 0
                spacing: 12
                // By position, so that a change of a job redraws its row rather than rebuilding
                // every row.
                Repeater {
                    model: transcribePage.page ? transcribePage.page.jobs.length : 0
                    delegate: TranscribeJobRow {
                        required property int index
                        width: queueRows.rowWidth
                        job: transcribePage.page.jobs[index] || ({})
                        caption: transcribePage.page.captions[job.id] || ""
                        hue: transcribePage.hue
                        onCancel: transcribePage.page.cancelJob(job.id)
                        onView: transcribePage.page.viewJob(job.id)
                        onRemove: transcribePage.page.dismissJob(job.id)
                    }
                }
            }
        }

        TranscribeTranscriptCard {
            objectName: "transcribeTranscriptCard"
            visible: transcribePage.page !== null && transcribePage.page.hasTranscript
            page: transcribePage.page
        }

        FlatCard {
            objectName: "transcribeSettingsCard"
            visible: transcribePage.page !== null
            title: qsTr("Recording settings")
            subtitle: qsTr("Used for recordings only. Dictation keeps its own.")
            showsSubtitle: false
            padding: 0
            TranscribeSettingsCard {
                Layout.fillWidth: true
                page: transcribePage.page
            }
        }

        FlatCard {
            objectName: "transcribeHistoryCard"
            visible: transcribePage.page !== null
            title: qsTr("Transcripts")
            subtitle: qsTr("Removing one here keeps its text file in your folder.")
            showsSubtitle: false
            padding: 16

            Text {
                objectName: "transcribeHistoryEmpty"
                visible: transcribePage.page !== null && transcribePage.page.history.length === 0
                Layout.fillWidth: true
                text: qsTr("No transcripts yet. Drop a recording above to start.")
                wrapMode: Text.Wrap
                font: VornTokens.typography.body
                color: VornTokens.semantic.textSecondary
            }
            Column {
                id: historyRows
                visible: transcribePage.page !== null && transcribePage.page.history.length > 0
                Layout.fillWidth: true
                // As the queue's rows, for the same reason.
                readonly property real rowWidth: parent ? parent.width : 0
                spacing: 8
                Repeater {
                    model: transcribePage.page ? transcribePage.page.history.length : 0
                    delegate: TranscribeHistoryRow {
                        required property int index
                        width: historyRows.rowWidth
                        entry: transcribePage.page.history[index] || ({})
                        hue: transcribePage.hue
                        onChosen: transcribePage.page.selectTranscript(entry.id)
                        onRemove: transcribePage.page.askToRemove(entry.id)
                    }
                }
            }
        }

        Text {
            objectName: "transcribeFooter"
            Layout.fillWidth: true
            text: qsTr("Recordings are transcribed on this computer. Nothing is uploaded. Transcripts are saved as plain text in the folder you choose.")
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }

        CommandLineToolSection {
            Layout.fillWidth: true
            model: transcribePage.commandLineTool
        }
    }

    // The whole page takes recordings dragged from the file manager; the coordinator sorts out
    // what it cannot transcribe.
    DropArea {
        id: drops
        objectName: "transcribeDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        enabled: transcribePage.page !== null
        onDropped: function(drop) {
            transcribePage.page.enqueue(drop.urls);
            drop.accept(Qt.CopyAction);
        }
    }

    PrivacyAlert {
        id: removal
        objectName: "transcribeRemovalAlert"
        title: qsTr("Remove this transcript from the list?")
        message: qsTr("The text file saved in your folder is kept.")
        confirmTitle: qsTr("Remove")
        destructive: true
        onConfirmed: transcribePage.page.confirmRemoval()
        onCancelled: transcribePage.page.cancelRemoval()
    }
    Connections {
        target: transcribePage.page
        function onRemovalAskedChanged() {
            if (transcribePage.page.removalAsked) removal.open();
            else if (removal.visible) removal.close();
        }
    }
}
