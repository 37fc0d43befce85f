import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// One job of the Transcribe page's queue: the file's name, its status and action, and below it
// the progress, caption and live text while it runs, or its failure.
VornInsetRow {
    id: row

    // A row of the page model's jobs: id, fileName, status, message, progress, liveText.
    property var job: ({})
    property string caption: ""
    property color hue: VornTokens.insights.green
    signal cancel()
    signal view()
    signal remove()

    readonly property string status: job.status || ""

    objectName: "transcribeJob-" + (job.fileName || "")

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            VornSymbol { symbol: "waveform"; size: 14; color: row.hue }
            Text {
                Layout.fillWidth: true
                Layout.minimumWidth: 40
                text: row.job.fileName || ""
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font: VornTokens.typography.bodyStrong
                color: VornTokens.semantic.textPrimary
            }
            VornBadge {
                objectName: "transcribeJobStatus"
                visible: row.status !== "running"
                text: row.status === "queued" ? qsTr("Waiting")
                    : row.status === "finished" ? qsTr("Done")
                    : row.status === "failed" ? qsTr("Failed")
                    : row.status === "cancelled" ? qsTr("Cancelled") : ""
                kind: row.status === "finished" ? "success" : row.status === "failed" ? "danger" : "neutral"
                // The inset row is lighter than the page in the dark and darker in the light: the
                // raised surface is the ground on which its ink reads in both.
                ground: VornTokens.semantic.surfaceRaised
                systemImage: row.status === "finished" ? "checkmark" : ""
            }
            VornStatusLabel {
                objectName: "transcribeJobRunning"
                visible: row.status === "running"
                // A layout fills its row unless told otherwise: the status keeps its own width.
                Layout.fillWidth: false
                text: qsTr("Transcribing")
                lowerCase: false
                tint: row.hue
                pulses: true
            }
            VornSecondaryButton {
                visible: row.status === "queued" || row.status === "running"
                text: qsTr("Cancel")
                faceHeight: 32
                onClicked: row.cancel()
            }
            VornSecondaryButton {
                visible: row.status === "finished"
                text: qsTr("View")
                faceHeight: 32
                onClicked: row.view()
            }
            VornIconButton {
                visible: row.status === "finished" || row.status === "failed" || row.status === "cancelled"
                systemImage: "xmark"
                label: qsTr("Remove from queue")
                onClicked: row.remove()
            }
        }

        // The run so far.
        ColumnLayout {
            visible: row.status === "running"
            Layout.fillWidth: true
            spacing: 8
            VornProgressBar {
                Layout.fillWidth: true
                value: row.job.progress || 0
                showsPercentage: true
            }
            Text {
                objectName: "transcribeJobCaption"
                Layout.fillWidth: true
                text: row.caption
                wrapMode: Text.Wrap
                font: VornTokens.typography.caption
                color: VornTokens.semantic.textSecondary
            }
            Rectangle {
                objectName: "transcribeLiveText"
                visible: (row.job.liveText || "").length > 0
                Layout.fillWidth: true
                // At most 200 high however long the recording: the text scrolls inside.
                Layout.preferredHeight: Math.min(200, live.implicitHeight + 24)
                radius: 8
                color: VornTokens.semantic.surfaceSunken
                Flickable {
                    id: scroller
                    anchors.fill: parent
                    anchors.margins: 12
                    clip: true
                    contentWidth: width
                    contentHeight: live.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    // Starts, and stays, at the newest words.
                    contentY: Math.max(0, contentHeight - height)
                    TextEdit {
                        id: live
                        width: scroller.width
                        text: row.job.liveText || ""
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font: VornTokens.typography.body
                        color: VornTokens.semantic.textPrimary
                        selectionColor: VornTokens.semantic.accentMuted
                    }
                }
            }
        }

        Text {
            objectName: "transcribeJobFailure"
            visible: row.status === "failed"
            Layout.fillWidth: true
            text: row.job.message || ""
            wrapMode: Text.Wrap
            font: VornTokens.typography.caption
            color: VornTokens.semantic.textSecondary
        }
    }
}
