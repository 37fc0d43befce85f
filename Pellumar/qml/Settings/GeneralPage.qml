import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// The General page: for now its recording-overlay card with the style picker.
Item {
    id: generalPage

    required property var section
    // The settings model; without one the page shows only its frame.
    property QtObject settings: null

    objectName: "sectionPage-General"

    VornScreen {
        anchors.fill: parent
        icon: generalPage.section.drawnSymbol
        title: generalPage.section.name
        pageIcon: generalPage.section.pageIcon
        hue: VornTokens.insights.blueBright

        Loader {
            Layout.fillWidth: true
            active: generalPage.settings !== null
            sourceComponent: FlatCard {
                objectName: "recordingHUDCard"
                title: qsTr("Recording HUD")
                subtitle: qsTr("Choose where the live transcript appears while you speak.")
                showsSubtitle: false
                padding: 0
                RecordingHUDPicker {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    settings: generalPage.settings
                    previewHeight: 132
                }
            }
        }
    }
}
