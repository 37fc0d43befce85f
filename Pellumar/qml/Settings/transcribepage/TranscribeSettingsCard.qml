import QtQuick
import QtQuick.Layouts
import Pellumar.Design

// How recordings are transcribed: the voice model, the language, the formatting level and the
// folder the text files go to. Each choice is stored by the page model first and then handed to
// the coordinator; the menus show what the coordinator holds.
ColumnLayout {
    id: card

    // The page model (TranscribeScreen).
    property QtObject page: null

    spacing: 0

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        implicitHeight: 1
        color: VornTokens.insights.grid
    }

    VornRow {
        Layout.fillWidth: true
        title: qsTr("Voice model")
        subtitle: qsTr("On-device models that are downloaded and ready.")
        showsSubtitle: false
        VornMenuPicker {
            id: engines
            objectName: "transcribeEnginePicker"
            label: qsTr("Voice model")
            options: card.page ? card.page.engineOptions : []
            selection: card.page ? card.page.engineSelection : ""
            minWidth: 200
            flat: true
            title: function(option) { return card.page ? card.page.engineTitle(option) : "" }
            onPicked: function(option) {
                card.page.chooseEngine(option);
                engines.selection = Qt.binding(function() { return card.page ? card.page.engineSelection : "" });
            }
        }
    }
    Divider {}
    VornRow {
        Layout.fillWidth: true
        title: qsTr("Language")
        subtitle: qsTr("The language spoken in the recording.")
        showsSubtitle: false
        VornMenuPicker {
            id: languages
            objectName: "transcribeLanguagePicker"
            label: qsTr("Language")
            options: card.page ? card.page.languageOptions : []
            selection: card.page ? card.page.languageSelection : ""
            minWidth: 200
            flat: true
            // Over a hundred languages: the list scrolls rather than run off the window.
            maxVisibleOptions: 12
            title: function(option) { return card.page ? card.page.languageTitle(option) : "" }
            onPicked: function(option) {
                card.page.chooseLanguage(option);
                languages.selection = Qt.binding(function() { return card.page ? card.page.languageSelection : "" });
            }
        }
    }
    Divider {}
    VornRow {
        Layout.fillWidth: true
        title: qsTr("Formatting")
        subtitle: card.page ? card.page.formattingDetail : ""
        showsSubtitle: false
        VornTabStrip {
            id: levels
            objectName: "transcribeFormattingTabs"
            items: card.page ? card.page.formattingItems : []
            // A press writes the selection, which the page model stores; the level in effect is
            // written back whenever the settings change.
            selection: ""
            onSelectionChanged: if (card.page && selection !== card.page.formattingSelection) card.page.chooseFormatting(selection)
            Connections {
                target: card.page
                function onSettingsChanged() { levels.selection = card.page.formattingSelection }
            }
            Component.onCompleted: if (card.page) selection = card.page.formattingSelection
        }
    }
    Divider {}
    VornRow {
        Layout.fillWidth: true
        title: qsTr("Save transcripts to")
        subtitle: card.page ? card.page.outputFolder : ""
        showsSubtitle: true
        RowLayout {
            spacing: 8
            VornIconButton {
                objectName: "transcribeShowFolder"
                systemImage: "folder"
                label: qsTr("Show folder in Files")
                enabled: card.page !== null && card.page.outputFolderExists
                onClicked: card.page.showOutputFolder()
            }
            VornSecondaryButton {
                objectName: "transcribeChooseFolder"
                text: qsTr("Choose\u2026")
                faceHeight: 32
                onClicked: card.page.chooseOutputFolder()
            }
        }
    }
}
