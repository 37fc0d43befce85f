import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pellumar.Design

// The selected transcript: its title and details, the formatted or raw text, and Copy, Show in
// Files and Export.
FlatCard {
    id: card

    // The page model (TranscribeScreen).
    property QtObject page: null
    readonly property var transcript: page ? page.transcript : ({})

    title: transcript.title || ""
    subtitle: transcript.metadata || ""
    padding: 16
    trailing: VornTabStrip {
        id: mode
        objectName: "transcribeTextMode"
        items: [{ tab: "formatted", title: qsTr("Formatted") }, { tab: "raw", title: qsTr("Raw") }]
        // A press writes the selection, which the page model takes; the model's choice is written
        // back whenever it changes.
        selection: "formatted"
        onSelectionChanged: if (card.page && (selection === "raw") !== card.page.showsRaw) card.page.showsRaw = selection === "raw"
        Connections {
            target: card.page
            function onTranscriptChanged() { mode.selection = card.page.showsRaw ? "raw" : "formatted" }
        }
        Component.onCompleted: if (card.page) selection = card.page.showsRaw ? "raw" : "formatted"
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(120, Math.min(360, body.implicitHeight + 24))
        radius: 8
        color: VornTokens.semantic.surfaceSunken
        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: 12
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            TextEdit {
                id: body
                objectName: "transcribeTranscriptText"
                width: scroller.width
                text: card.transcript.text || ""
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: VornTokens.typography.body
                color: VornTokens.semantic.textPrimary
                selectionColor: VornTokens.semantic.accentMuted
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        spacing: 12
        VornSecondaryButton {
            objectName: "transcribeCopy"
            text: qsTr("Copy")
            systemImage: "doc.on.doc"
            faceHeight: 32
            onClicked: card.page.copyTranscript()
        }
        VornSecondaryButton {
            id: showFileButton
            objectName: "transcribeShowFile"
            text: qsTr("Show in Files")
            systemImage: "folder"
            faceHeight: 32
            enabled: card.transcript.savedFileExists === true
            hoverEnabled: true
            VornToolTip.text: qsTr("The saved text file was moved or deleted.")
            VornToolTip.visible: !showFileButton.enabled && showFileHover.hovered
            VornToolTip.delay: 600
            HoverHandler { id: showFileHover }
            onClicked: card.page.showTranscriptFile()
        }
        VornPressButton {
            id: exportButton
            objectName: "transcribeExport"
            text: qsTr("Export")
            Accessible.name: qsTr("Export")
            implicitWidth: exportFace.implicitWidth + 26
            implicitHeight: 32
            VornKeycap {
                anchors.fill: parent
                kind: "muted"
                isPressed: exportButton.down
                cornerRadius: 8
            }
            Row {
                id: exportFace
                anchors.centerIn: parent
                spacing: 6
                VornSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "square.and.arrow.up"
                    size: 12
                    color: VornTokens.semantic.textPrimary
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Export")
                    font: VornTokens.typography.button
                    color: VornTokens.semantic.textPrimary
                }
            }
            VornMenu {
                id: exportMenu
                objectName: "transcribeExportMenu"
                // Under the button, from its leading edge.
                x: 0
                entries: (card.page ? card.page.exportFormats : []).map(entry => ({ title: entry.title }))
                onTriggered: index => card.page.exportTranscript(card.page.exportFormats[index].format)
            }
            onClicked: exportMenu.visible ? exportMenu.close() : exportMenu.open()
        }
        Item { Layout.fillWidth: true }
    }
}
